#!/usr/bin/env bash
# Type-checks Objective-C++ files of the macOS backend on Linux: clang's front end with ARC, run
# against GNUstep's AppKit and Foundation, the two shims and our declarations of what Debian does
# not ship (mac_decls.h, reached through the framework headers in sdk/, so each file sees what
# its own includes would give it on a Mac). Nothing is linked or run.
#
#   check.sh FILE.mm...                    every file must compile without a warning
#   check.sh --reject PATTERN FILE.mm      the file must fail, with an error matching PATTERN
#
# Missing tools fail the check: passing without checking anything would hide a broken backend.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "mac-check: $1 not found; install clang libgnustep-gui-dev libblocksruntime-dev" \
      "(scripts/install-deps)" >&2
    exit 1
  fi
}
need "${CLANGXX:=clang++}"
need gnustep-config
need gcc

gnustep_headers=$(gnustep-config --variable=GNUSTEP_SYSTEM_HEADERS)
gcc_headers=$(gcc -print-file-name=include)
if [ ! -f "$gnustep_headers/AppKit/AppKit.h" ] || [ ! -f "$gcc_headers/objc/objc.h" ]; then
  echo "mac-check: GNUstep's AppKit or GCC's Objective-C headers are missing;" \
    "install libgnustep-gui-dev (scripts/install-deps)" >&2
  exit 1
fi

flags=(
  -x objective-c++ -std=c++20 -fsyntax-only
  -fobjc-runtime=gnustep-2.0 -fobjc-arc -fblocks -fobjc-exceptions
  -DGNUSTEP -DGNUSTEP_BASE_LIBRARY=1 -DGNU_GUI_LIBRARY=1 -DGNU_RUNTIME=1 -D_NATIVE_OBJC_EXCEPTIONS
  -DBORV_SAVER_BUNDLE_ID='"org.example.check"'
  -isystem "$here/shim" -isystem "$here/sdk" -isystem "$gnustep_headers"
  -idirafter "$gcc_headers"
  -I "$here" -I "$root/src"
  -Wall -Wextra -Werror -Werror=objc-method-access
  # GNUstep splits the collection-behaviour flags over two anonymous enums; the SDK does not.
  -Wno-deprecated-anon-enum-enum-conversion
)

if [ "${1:-}" = "--reject" ]; then
  pattern=$2
  file=$3
  if output=$("$CLANGXX" "${flags[@]}" "$file" 2>&1); then
    echo "mac-check: $file compiled, but it holds a mistake the check must reject" >&2
    exit 1
  fi
  if ! grep -E -q "error: .*$pattern" <<<"$output"; then
    echo "$output" >&2
    echo "mac-check: $file was rejected, but not with an error matching: $pattern" >&2
    exit 1
  fi
  grep -E "error: .*$pattern" <<<"$output"
  exit 0
fi

[ $# -gt 0 ] || { echo "mac-check: no files given" >&2; exit 1; }
status=0
for file in "$@"; do
  "$CLANGXX" "${flags[@]}" "$file" || { echo "mac-check: $file failed" >&2; status=1; }
done
[ $status -eq 0 ] && echo "mac-check: clean: $*"
exit $status
