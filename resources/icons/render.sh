#!/bin/sh
# Renders every icon source to NAME.png (24x24) and NAME@2x.png (48x48) for
# high-DPI screens, plus the 256x256 application icon. Safe to rerun.
set -eu
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null 2>&1 || {
    echo "render.sh: rsvg-convert not found (Debian package librsvg2-bin)" >&2
    exit 1
}

for svg in *.svg; do
    name=${svg%.svg}
    rsvg-convert -w 24 -h 24 -o "$name.png" "$svg"
    rsvg-convert -w 48 -h 48 -o "$name@2x.png" "$svg"
done

rsvg-convert -w 256 -h 256 -o ../quillmark.png ../quillmark.svg

# The application icon for the desktop's hicolor theme, at the sizes desktops ask for.
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p ../hicolor/$size
    rsvg-convert -w $size -h $size -o ../hicolor/$size/quillmark.png ../quillmark.svg
done
