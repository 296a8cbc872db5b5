#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch root as dpkg would
# install it, and checks what a user gets: the package's name and library dependencies, both
# programs, menu entries, icon and manual page, and the unpacked program's --version and
# --status on a private X server.
#
#   check_deb.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "deb: $*" >&2
  exit 1
}

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >cpack.log) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$scratch/out/borv-awake_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$scratch/out")"

info=$(dpkg-deb -I "$deb")
echo "$info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libc6 libcairo2 libgtk-3-0 libayatana-appindicator3-1 libx11-6 liblz4-1; do
  grep -q "\\b$library\\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in usr/bin/borv-awake usr/share/applications/borv-awake.desktop \
  usr/share/applications/borv-saver.desktop usr/share/pixmaps/borv-awake.png \
  usr/share/icons/hicolor/22x22/apps/borv-awake.png usr/share/icons/hicolor/22x22/apps/borv-saver.png \
  usr/share/man/man1/borv-awake.1.gz; do
  [ -s "$root/$file" ] || fail "the package lacks $file"
done
[ "$(readlink "$root/usr/bin/borv-saver")" = borv-awake ] || fail "borv-saver is not a link to borv-awake"
[ "$(readlink "$root/usr/share/man/man1/borv-saver.1.gz")" = borv-awake.1.gz ] ||
  fail "borv-saver's manual page is not borv-awake's"
grep -qx "Exec=borv-saver" "$root/usr/share/applications/borv-saver.desktop" ||
  fail "the Saver's menu entry does not start borv-saver"

program="$root/usr/bin/borv-awake"
# Every option the program lists is described in the manual page.
page=$(gzip -dc "$root/usr/share/man/man1/borv-awake.1.gz" | sed 's/\\-/-/g')
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$page" || fail "the manual page does not describe $option"
done

said=$("$program" --version)
[ "$said" = "borv-awake $version" ] || [ "$said" = "$version" ] || fail "--version said: $said"

# A private X server on a free display, for the status report.
status=$(xvfb-run -a -s "-screen 0 1280x720x24" "$program" --status --screen screen) ||
  fail "--status ended with $?"
echo "$status"
grep -q "1280 x 720 .*<- watched" <<<"$status" || fail "--status did not watch the 1280 x 720 screen"
echo "deb: $(basename "$deb") unpacks and runs"
