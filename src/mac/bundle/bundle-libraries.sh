#!/bin/bash
# Makes an application bundle run on a Mac without the builder's libraries: every library the
# program needs from outside the system is copied into Contents/Frameworks (and every library
# those need, in turn), each reference to it is pointed at the copy, the bundle's minimum macOS
# is raised to the newest any of the copies was built for, and the whole is signed again ad hoc
# (a changed install name breaks a signature, and Apple silicon runs no unsigned code).
#
#   bundle-libraries.sh APP
set -euo pipefail

app=$1
exe="$app/Contents/MacOS/borv-awake"
frameworks="$app/Contents/Frameworks"
plist="$app/Contents/Info.plist"
mkdir -p "$frameworks"
rm -f "$frameworks"/*.dylib  # a library left from an earlier build may be outdated

# The libraries a Mach-O file links that are neither the system's nor already in the bundle.
outside() {
  local own
  own=$(otool -D "$1" | tail -n +2)
  otool -L "$1" | tail -n +2 | awk '{print $1}' | while read -r library; do
    [ "$library" = "$own" ] && continue
    case "$library" in
      /usr/lib/* | /System/* | @executable_path/*) ;;
      *) echo "$library" ;;
    esac
  done
}

# The macOS a Mach-O file was built for at the least.
built_for() {
  otool -l "$1" | awk '
    /LC_BUILD_VERSION/ { build = 1 } build && $1 == "minos" { print $2; exit }
    /LC_VERSION_MIN_MACOSX/ { old = 1 } old && $1 == "version" { print $2; exit }'
}

queue=("$exe")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for library in $(outside "$file"); do
    case "$library" in
      @*) echo "bundle-libraries: $file needs $library, which cannot be found from here" >&2
          exit 1 ;;
    esac
    name=$(basename "$library")
    copy="$frameworks/$name"
    if [ ! -f "$copy" ]; then
      cp -L "$library" "$copy"
      chmod u+w "$copy"
      install_name_tool -id "@executable_path/../Frameworks/$name" "$copy"
      queue+=("$copy")
    fi
    install_name_tool -change "$library" "@executable_path/../Frameworks/$name" "$file"
  done
done

minimum=$(plutil -extract LSMinimumSystemVersion raw "$plist")
for file in "$exe" "$frameworks"/*.dylib; do
  [ -f "$file" ] || continue
  needs=$(built_for "$file")
  [ -n "$needs" ] || continue
  minimum=$(printf '%s\n%s\n' "$minimum" "$needs" | sort -V | tail -n 1)
done
plutil -replace LSMinimumSystemVersion -string "$minimum" "$plist"
echo "bundle-libraries: $(basename "$app") needs macOS $minimum"

for file in "$frameworks"/*.dylib; do
  [ -f "$file" ] && codesign --force --sign - "$file"
done
codesign --force --sign - "$app"
