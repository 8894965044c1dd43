#pragma once

#include <QColor>

namespace platform::qt {

// The settings keep a colour as one number: red in the low byte, then green,
// then blue. Anything above the blue byte is not a colour and is ignored.
inline QColor From_Colour_Number(long number) {
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

inline long To_Colour_Number(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<long>(rgb.red()) | (static_cast<long>(rgb.green()) << 8) | (static_cast<long>(rgb.blue()) << 16);
}

}  // namespace platform::qt
