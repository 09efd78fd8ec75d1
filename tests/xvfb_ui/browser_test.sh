#!/bin/bash
# The tree browser of the real program in a real (virtual) X display of 1280 x 1024: the demo
# disk's C: is scanned through "Data Recovery" > "On the logical drive" (the letter typed, Enter
# for Apply), the browser is grabbed, and its window must lie inside the screen, in English at
# 100 % and in Russian at 150 %. Exit 77 (skipped) when xvfb-run, xdotool, xwininfo or ImageMagick
# is missing. VARTENA_UI_OUTPUT, when set, receives the grabbed pictures.
set -u
unset QT_QPA_PLATFORM
gui=$1
cli=$2
for tool in xvfb-run xdotool xwininfo import identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$cli" demo-image "$work/demo.img" >/dev/null || { echo "demo image not written"; exit 1; }

cat > "$work/inside.sh" <<'INSIDE'
set -u
gui=$1; work=$2; lang=$3; title=$4; picture=$5
"$gui" --disk "$work/demo.img" --folder "$work" --lang "$lang" >"$work/gui.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
find_window() {
  local w=
  for i in $(seq 1 150); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
main=$(find_window "Vartena Data Recovery")
[ -n "$main" ] || { echo "no main window"; cat "$work/gui.log"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
# The first menu of the bar, then Right: the next menu opens on its first item, the tree of a
# logical disk; Return starts it and FILTR takes the letter, Return pressing Apply.
xdotool mousemove $((X + 12)) $((Y + 6)) click 1
sleep 0.5
xdotool key Right
sleep 0.5
xdotool key Return
sleep 1
xdotool type C
sleep 0.3
xdotool key Return
browser=$(find_window "$title")
[ -n "$browser" ] || { echo "no browser window titled '$title'"; cat "$work/gui.log"; exit 1; }
sleep 2  # the tree is built behind WAITP
info=$(xwininfo -id "$browser")
x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
w=$(echo "$info" | sed -n 's/.*Width: *//p')
h=$(echo "$info" | sed -n 's/.*Height: *//p')
echo "browser ($lang): ${w}x${h} at $x,$y"
import -window "$browser" "$picture" || { echo "grab failed"; exit 1; }
size=$(identify -format '%wx%h' "$picture")
[ "$size" = "${w}x${h}" ] || { echo "picture $size, window ${w}x${h}"; exit 1; }
colours=$(identify -format '%k' "$picture")
[ "$colours" -gt 50 ] || { echo "the picture holds $colours colours only"; exit 1; }
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
  { echo "the browser leaves the 1280x1024 screen"; exit 1; }
INSIDE

status=0
run() {
  local scale=$1 lang=$2 title=$3 name=$4
  QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$work/inside.sh" "$gui" "$work" "$lang" "$title" "$work/$name" || status=1
  if [ -n "${VARTENA_UI_OUTPUT:-}" ] && [ -f "$work/$name" ]; then
    mkdir -p "$VARTENA_UI_OUTPUT" && cp "$work/$name" "$VARTENA_UI_OUTPUT/"
  fi
}
run 1 en "The directory tree logical disk C:" xvfb_browser_en.png
run 1.5 ru "Дерево каталогов логического диска C:" xvfb_browser_ru_150.png
exit $status
