#include "capture/url_validate.h"
#include "capture/format_flags.h"

#include <algorithm>

#include "core/text.h"
#include "core/trap.h"
#include "platform/help.h"
#include "settings/setting_keys.h"

namespace capture {
namespace {

// The text before the URL's first colon, in lower case; empty without a colon.
std::string Scheme_Of(const std::string& url) {
    const std::size_t colon = url.find(':');
    return colon == std::string::npos ? std::string() : core::Lower_Ascii(url.substr(0, colon));
}

// The settings file cannot hold every text as a key: "=" ends a key, a line
// break ends its line, "[" and ";" start other kinds of line, and blanks around
// a key are not kept. Such a scheme, like an empty one, is not stored; refusing
// it here keeps a typed URL from ending the program.
bool Storable_As_Key(std::string_view scheme) {
    if (scheme.empty() || scheme.front() == '[' || scheme.front() == ';') return false;
    if (scheme.find_first_of("=\r\n") != std::string_view::npos) return false;
    return core::Trim_White(scheme).size() == scheme.size();
}

void Add_Scheme(const std::string& scheme, Resource_Tables& tables, settings::Settings_Store& store) {
    if (!Storable_As_Key(scheme)) return;
    store.Set(settings::sections::Resource_Type, scheme, scheme);
    const bool listed = std::any_of(tables.Resources.begin(), tables.Resources.end(),
                                    [&](const std::string& s) { return core::Equal_Ignoring_Case(s, scheme); });
    if (!listed) tables.Resources.push_back(scheme);
}

}  // namespace

bool URL_type_Validate(const settings::Settings_Store& store, std::string_view scheme) {
    if (scheme.empty()) return false;
    return !core::Is_No_Value(store.Get(settings::sections::Resource_Type, scheme, " "));
}

bool URL_Validate(const Entry_Values& entry, bool name_description_split, Resource_Tables& tables,
                  settings::Settings_Store& store, platform::Dialogs& dialogs, core::Error_Reporter& reporter) {
    return core::Trap(reporter, "URL_Validate", [&] {
        if (entry.Format_Flags & Flag_FTP_Site) {
            if (core::Is_No_Value(entry.FTP_Profile_Name) || core::Is_No_Value(entry.FTP_Host_Name)) {
                platform::Tell(dialogs, " Profile Name and Host Name must be entered", platform::Icon::Exclamation,
                               platform::help::FTP_Site_Names_Missing);
                return false;
            }
            return true;
        }
        if (core::Is_No_Value(entry.Bookmark_URL)) {
            platform::Tell(dialogs, "A URL must be entered", platform::Icon::Exclamation, platform::help::URL_Missing);
            return false;
        }
        if (name_description_split && (entry.Format_Flags & Flag_Separate_Name) &&
            core::Is_No_Value(entry.Bookmark_Name)) {
            platform::Tell(dialogs, "Bookmark Name must be entered", platform::Icon::Exclamation,
                           platform::help::Bookmark_Name_Missing);
            return false;
        }
        const std::string scheme = Scheme_Of(entry.Bookmark_URL);
        if (URL_type_Validate(store, scheme)) return true;
        if (!platform::Ask(dialogs, entry.Bookmark_URL + "\n\n May not be a valid URL\nAdd it anyway?",
                           platform::Icon::Exclamation, {}, platform::help::Unknown_URL_Type))
            return false;
        if (platform::Ask(dialogs,
                          "Add \n\n\"" + scheme + "\"\n\n to the list of WWW resources\n recognised by Markstow?",
                          platform::Icon::Exclamation, {}, platform::help::Add_URL_Type))
            Add_Scheme(scheme, tables, store);
        return true;
    });
}

}  // namespace capture
