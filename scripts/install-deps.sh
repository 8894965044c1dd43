#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing;
# with --browsers, also the browsers the read-back scripts drive.
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev clang-format
  # markstow-cli reads its command line with CLI11.
  libcli11-dev
  # Today's browsers' stores: Firefox's SQLite database, Chromium's JSON file and
  # its MD5 checksum; XBEL files are read by libxml2 (above).
  libsqlite3-dev nlohmann-json3-dev libssl-dev
  # Firefox's host names: ICU's UTS #46 mapping and punycode.
  libicu-dev
  # The window program; the xcb and offscreen platform plugins come with libqt6gui6.
  qt6-base-dev
  # Without a font the window draws no text.
  fonts-dejavu-core
  # The desktop test: a real X server, a window manager, a notification area, and
  # the tools that drive the window, fill the clipboard and read window states.
  xvfb openbox trayer xdotool xclip x11-utils imagemagick
  # The manual pages and shell completions are made from the programs' help by a script.
  python3
  # The package: dpkg-shlibdeps finds its dependencies; lintian and appstreamcli check it.
  dpkg-dev lintian appstream desktop-file-utils)
# The browsers' read-back (scripts/browser-readback.sh) drives the browsers themselves.
if [ "${1:-}" = "--browsers" ]; then
  packages+=(firefox-esr chromium python3 iproute2 util-linux)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
