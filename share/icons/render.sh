#!/bin/sh
# Renders the program's icon at the sizes desktops look for, from the SVG (needs rsvg-convert,
# Debian's librsvg2-bin). The PNGs are kept in the tree, so building does not need it.
set -eu
cd "$(dirname "$0")/hicolor"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" scalable/apps/org.sonarium.Sonarium.svg \
    -o "${size}x${size}/apps/org.sonarium.Sonarium.png"
done
