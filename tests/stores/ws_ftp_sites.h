#pragma once

#include <string>

namespace test_support {

// A small WS_FTP site file: the settings section naming the default site, a
// site with a key WS_FTP's own writes leave alone, a comment and a second site.
inline const std::string WS_FTP_Small_Site_File =
    "[_config_]\r\n"
    "SESSION=old site\r\n"
    "VIEWER=notepad\r\n"
    "[old site]\r\n"
    "HOST=old.example.com\r\n"
    "COMMENT=kept as it is\r\n"
    "DIR=/old\r\n"
    "; a comment line\r\n"
    "[other]\r\n"
    "HOST=other.example.com\r\n";

}  // namespace test_support
