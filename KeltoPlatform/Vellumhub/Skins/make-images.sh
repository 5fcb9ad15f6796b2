#!/usr/bin/env bash
# Draws the skin's raster images: the loading animations and the tip window's
# icon. The results are committed; run this only to change them. Needs
# ImageMagick (Debian package imagemagick, installed by scripts/setup).
#   KeltoPlatform/Vellumhub/Skins/make-images.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
blue="$here/Vellumhub/Blue"
convert="${KELTO_CONVERT:-/usr/bin/convert}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# x,y of point `i` of `n` on a circle of radius r around (cx,cy), starting at the top.
point() { awk -v i="$1" -v n="$2" -v cx="$3" -v cy="$4" -v r="$5" \
  'BEGIN { a = 6.283185307 * i / n; printf "%.2f,%.2f", cx + r * sin(a), cy - r * cos(a) }'; }

# Blends `color` (r,g,b) with white by `strength` (0 to 1), so frames stay opaque
# and edges stay clean in the GIF's one-bit transparency.
tint() { awk -v c="$1" -v s="$2" 'BEGIN { split(c, v, ","); printf "rgb(%d,%d,%d)",
  255 - (255 - v[1]) * s, 255 - (255 - v[2]) * s, 255 - (255 - v[3]) * s }'; }

# The white card every loading animation is drawn on.
card=(-size 64x64 xc:none -fill white -stroke "rgb(208,220,237)" -strokewidth 1
      -draw "roundrectangle 0.5,0.5 63.5,63.5 10,10" -stroke none)

# Writes the frames in "$work"/f*.png into $1 as a looping GIF, $2 hundredths of a second per frame.
assemble() {
  mkdir -p "$(dirname "$1")"
  "$convert" -delay "$2" -loop 0 -dispose background "$work"/f*.png "$1"
  rm -f "$work"/f*.png
}

# Twelve dots round a circle; the bright one walks clockwise and leaves a fading tail.
dots_spinner() {
  local color="$1" out="$2" n=12
  for ((f = 0; f < n; f++)); do
    local draw=()
    for ((i = 0; i < n; i++)); do
      local age=$(( (f - i + n) % n ))
      local strength; strength=$(awk -v a="$age" 'BEGIN { s = 1 - a * 0.075; print (s < 0.15 ? 0.15 : s) }')
      local p; p=$(point "$i" "$n" 32 32 19)
      draw+=(-fill "$(tint "$color" "$strength")" -draw "circle $p ${p%,*},$(awk -v y="${p#*,}" 'BEGIN { printf "%.2f", y + 4 }')")
    done
    "$convert" "${card[@]}" "${draw[@]}" "$work/f$(printf %02d "$f").png"
  done
  assemble "$out" 8
}

# A quarter arc turning round a faint ring.
arc_spinner() {
  local color="$1" out="$2" n=12
  for ((f = 0; f < n; f++)); do
    # A polyline, since ImageMagick strokes an arc path closed.
    local arc=""
    for ((d = 0; d <= 100; d += 5)); do arc+="$(point $(( f * 30 + d )) 360 32 32 20) "; done
    "$convert" "${card[@]}" \
      -fill none -strokewidth 5 -stroke "$(tint "$color" 0.18)" -draw "circle 32,32 32,12" \
      -stroke "rgb($color)" -draw "stroke-linecap round stroke-linejoin round polyline $arc" \
      "$work/f$(printf %02d "$f").png"
  done
  assemble "$out" 7
}

# A row of `count` dots or bars that swell one after the other.
wave_row() {
  local shape="$1" count="$2" color="$3" out="$4" n=12
  for ((f = 0; f < n; f++)); do
    local draw=()
    for ((i = 0; i < count; i++)); do
      # How far this shape has swollen in this frame, 0 to 1.
      local swell; swell=$(awk -v f="$f" -v i="$i" -v n="$n" -v c="$count" \
        'BEGIN { printf "%.3f", (1 + sin(6.283185307 * (f / n - i / (2 * c)))) / 2 }')
      if [ "$shape" = dot ]; then
        local x=$(( 16 + i * 16 ))
        local r; r=$(awk -v s="$swell" 'BEGIN { printf "%.2f", 32 + 3.5 + 3.5 * s }')
        draw+=(-fill "rgb($color)" -draw "circle $x,32 $x,$r")
      else
        local x=$(( 15 + i * 10 ))
        local h; h=$(awk -v s="$swell" 'BEGIN { printf "%d", 8 + 10 * s }')
        draw+=(-fill "rgb($color)" -draw "roundrectangle $x,$(( 32 - h )) $(( x + 6 )),$(( 32 + h )) 3,3")
      fi
    done
    "$convert" "${card[@]}" "${draw[@]}" "$work/f$(printf %02d "$f").png"
  done
  assemble "$out" 8
}

# The login strip: five dots sweeping across a white band.
login_strip() {
  local color="$1" out="$2" n=24 width=380
  for ((f = 0; f < n; f++)); do
    local draw=()
    for ((i = 0; i < 5; i++)); do
      local x; x=$(awk -v f="$f" -v i="$i" -v n="$n" -v w="$width" \
        'BEGIN { t = f / n - i * 0.035; t = t - int(t); if (t < 0) t += 1;
                 s = t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); printf "%d", 10 + s * (w - 20) }')
      draw+=(-fill "rgb($color)" -draw "circle $x,10 $x,13")
    done
    "$convert" -size ${width}x20 xc:white "${draw[@]}" "$work/f$(printf %02d "$f").png"
  done
  assemble "$out" 5
}

loading="$blue/CommonDlg/DlgLoading"
dots_spinner "47,127,216" "$loading/1.gif"
arc_spinner "46,157,107" "$loading/2.gif"
wave_row dot 3 "47,127,216" "$loading/3.gif"
wave_row bar 4 "47,127,216" "$loading/4.gif"
dots_spinner "240,140,40" "$loading/5.gif"
login_strip "76,159,246" "$blue/DlgLoginMain/Main/LoginProcess.gif"

# The tip window's icon: a white tick on a blue disc.
icon="$blue/CommonView/TreeSearch/Taskico.png"
mkdir -p "$(dirname "$icon")"
"$convert" -size 32x32 xc:none -fill "rgb(76,159,246)" -draw "circle 16,16 16,1" \
  -fill none -stroke white -strokewidth 3 -draw "polyline 9,16 14,21 23,11" \
  -define png:exclude-chunks=date,time "$icon"

# The classification tree's icons: a blue folder for every node, a darker stack for the root row.
tree="$blue/CommonView/TreeSearch"
"$convert" -size 16x16 xc:none -fill "rgb(76,159,246)" -draw "roundrectangle 1,2 7,5 1,1" \
  -draw "roundrectangle 1,4 14,13 1,1" -fill "rgb(140,194,250)" -draw "rectangle 2,6 13,7" \
  -define png:exclude-chunks=date,time "$tree/nodeico.png"
"$convert" -size 16x16 xc:none -fill "rgb(47,127,216)" -draw "roundrectangle 1,1 14,4 1,1" \
  -draw "roundrectangle 1,6 14,9 1,1" -draw "roundrectangle 1,11 14,14 1,1" \
  -fill white -draw "rectangle 3,2 5,3" -draw "rectangle 3,7 5,8" -draw "rectangle 3,12 5,13" \
  -define png:exclude-chunks=date,time "$tree/rootico.png"

# The record trees' icon for an item without children; they share the root and
# node icons above.
"$convert" -size 16x16 xc:none -fill white -stroke "rgb(76,159,246)" -strokewidth 1 \
  -draw "roundrectangle 2.5,2.5 13.5,13.5 2,2" -stroke none -fill "rgb(76,159,246)" -draw "circle 8,8 8,5.5" \
  -define png:exclude-chunks=date,time "$tree/itemico.png"
