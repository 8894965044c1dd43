/*
 * Builds the label the registered-file lists show. A Firefox places.sqlite, or a Chromium file
 * under a known user data folder, is shown as browser and profile name before the path; any other
 * file is shown as its path alone.
 */
#include "app/file_label.h"

#include "core/files.h"
#include "stores/chromium.h"
#include "stores/formats.h"

namespace app {
namespace {

constexpr std::string_view Dash = " \xE2\x80\x94 ";

bool Ends_With(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "x1y2z3.default-release" is known by the name after the dot.
std::string Firefox_Profile_Name(const std::string& folder) {
    const std::string name = core::File_Name_Of(folder);
    const auto dot = name.find('.');
    // Without a dot, or with the dot last, the whole folder name is kept: "profile." stays
    // "profile.".
    return dot == std::string::npos || dot + 1 == name.size() ? name : name.substr(dot + 1);
}

std::string Browser_Of(const std::string& file, const std::string& format) {
    const std::string profile = core::Folder_Of(file);
    if (format == stores::formats::Firefox) {
        if (core::File_Name_Of(file) != "places.sqlite" || profile.empty()) return {};
        return "Firefox" + std::string(Dash) + Firefox_Profile_Name(profile);
    }
    if (format == stores::formats::Chromium) {
        // A Chromium file sits two levels down, under the user data folder and then the profile,
        // so the profile's parent is matched against each known user data suffix.
        const std::string user_data = core::Folder_Of(profile);
        for (const auto& browser : stores::Chromium_Browsers)
            if (Ends_With(user_data, "/" + std::string(browser.user_data)))
                return std::string(browser.name) + std::string(Dash) + core::File_Name_Of(profile);
    }
    return {};
}

}  // namespace

std::string Registered_File_Label(const std::string& file, const std::string& format) {
    const std::string browser = Browser_Of(file, format);
    return browser.empty() ? file : browser + ": " + file;
}

}  // namespace app
