#!/usr/bin/env bash
# Builds the Debian package from a build folder (default build/) and checks it as
# a distribution would: installed into a temporary root, both programs answer
# --version there, every file a desktop and a shell look for is in place, and
# lintian, appstreamcli and desktop-file-validate find no error.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
package="$(ls "$work"/out/markstow_*.deb)"
echo "Built $(basename "$package")"
dpkg-deb --info "$package" | sed -n 's/^ Depends:/Depends:/p'

root="$work/root"
dpkg-deb -x "$package" "$root"
"$root/usr/bin/markstow-cli" --version
[ ! -x "$root/usr/bin/markstow" ] || "$root/usr/bin/markstow" --version
for file in usr/share/man/man1/markstow-cli.1.gz usr/share/bash-completion/completions/markstow-cli \
  usr/share/zsh/vendor-completions/_markstow-cli usr/share/fish/vendor_completions.d/markstow-cli.fish \
  usr/share/doc/markstow/manual.html usr/share/doc/markstow/main-window.png usr/share/doc/markstow/copyright \
  usr/share/doc/markstow/changelog.gz; do
  [ -f "$root/$file" ] || { echo "missing from the package: /$file"; exit 1; }
done
if [ -x "$root/usr/bin/markstow" ]; then
  for file in usr/share/man/man1/markstow.1.gz usr/share/applications/markstow.desktop \
    usr/share/metainfo/io.github.markstow.Markstow.metainfo.xml usr/share/icons/hicolor/scalable/apps/markstow.svg; do
    [ -f "$root/$file" ] || { echo "missing from the package: /$file"; exit 1; }
  done
  for size in 16 24 32 48 64 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/markstow.png" ] || { echo "no ${size}x${size} icon"; exit 1; }
  done
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.markstow.Markstow.metainfo.xml"
  desktop-file-validate "$root/usr/share/applications/markstow.desktop"
fi
# The completion runs in bash and offers the commands.
bash -c "source '$root/usr/share/bash-completion/completions/markstow-cli'
COMP_WORDS=(markstow-cli add); COMP_CWORD=1; _markstow_cli
[[ \" \${COMPREPLY[*]} \" == *' add-folder '* ]]" || { echo "the bash completion does not offer the commands"; exit 1; }

# lintian runs as an ordinary user would; errors fail the check, warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$package"
echo "The package is sound."
