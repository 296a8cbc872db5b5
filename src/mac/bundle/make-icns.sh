#!/bin/sh
# Packs the program's 1024-pixel icon.png into an .icns with every size macOS asks for.
#   make-icns.sh icon.png out.icns
set -eu
png=$1
icns=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set="$work/borv.iconset"
mkdir "$set"
for size in 16 32 128 256 512; do
  sips -z "$size" "$size" "$png" --out "$set/icon_${size}x${size}.png" >/dev/null
  double=$((size * 2))
  sips -z "$double" "$double" "$png" --out "$set/icon_${size}x${size}@2x.png" >/dev/null
done
iconutil -c icns "$set" -o "$icns"
