#pragma once

#include <QString>

#include <string>

namespace platform::qt {

// The engine keeps text as UTF-8 std::string; Qt keeps QString. These two are
// the only crossing, so no other encoding slips in at a widget boundary.
inline QString To_QString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string To_Std(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform::qt
