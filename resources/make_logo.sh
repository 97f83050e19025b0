#!/bin/sh
# Draws the window's logo (a HuCard and the program's name, 200 x 162 pixels) and writes it as
# logo.xpm, the 256-colour XPM that the program compiles in. Needs ImageMagick 6 and the DejaVu
# fonts. Run it from anywhere; it writes next to itself:  sh resources/make_logo.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
plain=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Background: a dark blue to violet gradient, with a soft glow behind the card.
convert -size 200x162 gradient:'#1b2a4a'-'#4a2360' \
    \( -size 200x162 radial-gradient:'#6f8fc0'-none -alpha set -channel A -evaluate multiply 0.55 +channel \) \
    -gravity north -geometry +0-40 -composite "$tmp/back.png"

# The HuCard, seen from the front: a thin white card with a printed label and the gold contact
# strip along its bottom edge, tilted a little.
convert -size 112x74 xc:none \
    -fill '#101010' -draw 'roundrectangle 3,3 110,72 7,7' \
    -fill '#f2f2f2' -stroke '#9aa0a8' -strokewidth 1 -draw 'roundrectangle 1,1 108,70 7,7' \
    -stroke none -fill '#d23a3a' -draw 'rectangle 8,7 101,45' \
    -fill '#ffcf40' -draw 'polygon 8,45 40,7 56,7 24,45' \
    -fill '#ffffff' -font "$bold" -pointsize 11 -annotate +47+30 'ZORVI' \
    -fill '#ffffff' -font "$plain" -pointsize 7 -annotate +48+40 'GAME CARD' \
    -fill '#c9962e' -draw 'rectangle 14,55 95,66' \
    -fill '#f2f2f2' \
    -draw 'rectangle 22,55 23,66' -draw 'rectangle 31,55 32,66' -draw 'rectangle 40,55 41,66' \
    -draw 'rectangle 49,55 50,66' -draw 'rectangle 58,55 59,66' -draw 'rectangle 67,55 68,66' \
    -draw 'rectangle 76,55 77,66' -draw 'rectangle 85,55 86,66' \
    -background none -rotate -8 "$tmp/card.png"

# Name under the card.
convert "$tmp/back.png" "$tmp/card.png" -gravity north -geometry +0+4 -composite \
    -gravity north -font "$bold" -pointsize 26 \
    -fill '#0d1426' -annotate +1+95 'Zorvi' -fill '#ffffff' -annotate +0+94 'Zorvi' \
    -font "$plain" -pointsize 14 \
    -fill '#0d1426' -annotate +1+128 'Cart Dumper' -fill '#ffd860' -annotate +0+127 'Cart Dumper' \
    -alpha off +dither -colors 256 -type Palette "$tmp/logo.png"

# XPM with a C array named logo_xpm that the window includes.
convert "$tmp/logo.png" "$tmp/logo.xpm"
# Quantising keeps only the colours in use (about 240); the palette is padded with unused
# entries to the full 256, so the image is a 256-colour XPM whatever the drawing holds.
sed -e 's/^static \(const \)\{0,1\}char \*[A-Za-z0-9_]*\[\] = {/static const char* const logo_xpm[] = {/' \
    "$tmp/logo.xpm" |
awk '
    /^"[0-9]+ [0-9]+ [0-9]+ 2 ",$/ { split(substr($0, 2), v, " "); colours = v[3]; header = NR
                                     print "\"" v[1] " " v[2] " 256 2 \","; next }
    header && NR <= header + colours { used[substr($0, 2, 2)] = 1; print
                                       if (NR < header + colours) next
                                       chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                       for (i = 1; colours < 256 && i <= length(chars); i++)
                                           for (j = 1; colours < 256 && j <= length(chars); j++) {
                                               code = substr(chars, i, 1) substr(chars, j, 1)
                                               if (!(code in used)) { print "\"" code " c #000000\","; colours++ }
                                           }
                                       next }
    { print }
' > "$here/logo.xpm"
