#!/bin/sh
# Renders the program's icon (icons/zorvi-dumper.svg, drawn after the window's logo) as the PNG
# sizes of the hicolor icon theme, icons/zorvi-dumper-SIZE.png, which the program compiles in and
# installs. Needs librsvg2-bin (rsvg-convert). The output depends only on the SVG and rsvg's
# version. Run it from anywhere:  sh resources/make_icons.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$here/icons/zorvi-dumper-$size.png" "$here/icons/zorvi-dumper.svg"
done
