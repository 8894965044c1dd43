#pragma once

#include "capture/clipboard_decode.h"
#include "settings/options.h"

namespace capture {

// The URL finder the user's options choose.
inline URL_Finder Finder_Chosen(const settings::Options& options) {
    return options.Modern_URL_Finder ? URL_Finder::Modern : URL_Finder::Classic;
}

}  // namespace capture
