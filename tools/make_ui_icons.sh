#!/usr/bin/env bash
# Draws the interface pictures from their SVG sources (content/ui/src/*.svg) with rsvg-convert
# (Debian librsvg2-bin): the icons into content/ui/icons/, the stretchable skin pictures
# (button, panel, bar, glow: cut in nine by content/ui/nine_slice.json) into content/ui/skin/.
# Each picture keeps the size its SVG gives. Run it after changing a source; the PNGs are
# committed, so building and testing do not need it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/content/ui/src
command -v rsvg-convert >/dev/null || { echo "make_ui_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$root/content/ui/icons" "$root/content/ui/skin"
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  case $name in
    button|panel|bar|glow) out=$root/content/ui/skin/$name.png ;;
    *) out=$root/content/ui/icons/$name.png ;;
  esac
  rsvg-convert --format png --output "$out" "$svg"
done
