#!/bin/bash
# Starts vartena on the demo disk under Xvfb, checks its window title, then opens
# "Disks" > "Available physical and logical disks" with the mouse and checks that the window
# changed to the disk table's size. Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -u
# A real X window: the offscreen platform the other GUI tests run on must not reach it.
unset QT_QPA_PLATFORM
gui=$1
cli=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$cli" demo-image "$work/demo.img" >/dev/null || { echo "demo image not written"; exit 1; }

cat > "$work/inside.sh" <<INSIDE
set -u
"$gui" --disk "$work/demo.img" --folder "$work" --lang en >"$work/gui.log" 2>&1 &
pid=\$!
trap 'kill \$pid 2>/dev/null' EXIT
wid=
for i in \$(seq 1 100); do
  wid=\$(xdotool search --name "Vartena Data Recovery" 2>/dev/null | head -1)
  [ -n "\$wid" ] && break
  sleep 0.1
done
[ -n "\$wid" ] || { echo "no window"; cat "$work/gui.log"; exit 1; }
title=\$(xdotool getwindowname "\$wid")
expected=" Vartena Data Recovery  - multi-functional program for data recovery and disk diagnostics."
[ "\$title" = "\$expected" ] || { echo "title: '\$title'"; exit 1; }
before=\$(xdotool getwindowgeometry "\$wid" | sed -n 's/.*Geometry: //p')
# The window sits at (200, 50): "Disks" is the first menu, its first item just below the bar.
xdotool mousemove 225 58 click 1
sleep 0.5
xdotool mousemove 260 82 click 1
for i in \$(seq 1 50); do
  after=\$(xdotool getwindowgeometry "\$wid" | sed -n 's/.*Geometry: //p')
  [ "\$after" != "\$before" ] && break
  sleep 0.1
done
echo "window \$before -> \$after"
[ "\${after%x*}" -lt "\${before%x*}" ] || { echo "the menu did not answer"; exit 1; }
INSIDE
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/inside.sh"
