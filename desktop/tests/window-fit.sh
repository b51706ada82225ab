#!/usr/bin/env bash
# The window shows the whole game frame, whatever its size: under Xvfb with a
# window manager (openbox) the game is seen at its start size (drawn straight
# into the window), resized to 1000x700 and 450x1300 and back to its start
# size, and made full screen with F11 on a 1920x1080 display. Each time the window's
# picture must hold the frame scaled to fit and centred (compared with a
# headless capture of the same frame, with the buttons at its edges checked on
# their own), the bars must be the soft bar colours, not black, and a click
# on the play button, mapped through the same fit, must start the game.
# Last, with the window manager gone, F11 must still cover the display.
# Usage: window-fit.sh FROSTCUP OUT_DIR      (exit 77: a tool is missing, skipped)
set -euo pipefail
frostcup=$1
out=$2
for tool in Xvfb openbox xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "window-fit: $tool is not installed (scripts/install-deps --test)"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out"
frame_w=540 frame_h=960

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# A display of our own (the X server picks a free number).
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s "$out/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$out/display")"
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The references: the home screen of the same frame, drawn headless every half
# second (the window's pictures are taken at real-clock moments in that span).
{
  echo "wait 5"
  for i in $(seq -w 0 20); do echo "wait 0.5"; echo "shot home-$i"; done
} >"$out/home.script"
SDL_AUDIODRIVER=dummy "$frostcup" --headless -m --seed 7 --size ${frame_w}x${frame_h} --script "$out/home.script" \
  --screenshot-dir "$out/ref" >"$out/headless.log" 2>&1
# The buttons at the frame's edges (frame pixels): sound in the top right corner,
# the menu and favourites buttons at the left and right edges low down.
buttons=(sound:90x90+450+0 menu:120x120+45+594 favourites:120x120+375+594)
for ref in "$out"/ref/home-??.png; do
  convert "$ref" -resize 54x96! "${ref%.png}-small.png"
  for b in "${buttons[@]}"; do
    convert "$ref" -crop "${b#*:}" +repage "${ref%.png}-${b%%:*}.png"
  done
done

SDL_AUDIODRIVER=dummy "$frostcup" --size ${frame_w}x${frame_h} --mute --seed 7 --data-dir "$out/data" >"$out/game.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Frostcup$' | head -1)
# wait_for_log TEXT SECONDS: until the game's log has a line with TEXT.
wait_for_log() {
  for _ in $(seq $(($2 * 10))); do grep -q "$1" "$out/game.log" && return 0; sleep 0.1; done
  return 1
}
# The loading screen runs 4.5 s of real time; a busy machine may take longer.
wait_for_log "Home Scene" 60 || { echo "window-fit: the home screen never came"; exit 1; }
sleep 1

fail=0
# fit W H -> "X Y SHOWN_W SHOWN_H": the frame scaled to fit W x H, centred.
fit() {
  awk -v W="$1" -v H="$2" -v fw=$frame_w -v fh=$frame_h 'BEGIN {
    s = W / fw; if (H / fh < s) s = H / fh
    w = int(fw * s + 0.5); if (w > W) w = W
    h = int(fh * s + 0.5); if (h > H) h = H
    printf "%d %d %d %d\n", int((W - w) / 2), int((H - h) / 2), w, h }'
}
# rmse A B: normalised root-mean-square difference of two pictures of one size.
rmse() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

check() {
  local name=$1 shot="$out/$1.png"
  local W H
  read -r W H <<<"$(identify -format "%w %h" "$shot")"
  read -r x y w h < <(fit "$W" "$H")
  echo "window-fit: $name: ${W}x${H} window, the frame expected at ${x},${y} ${w}x${h}"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -resize "${frame_w}x${frame_h}!" "$out/$name-frame.png"
  # The closest of the references; at a tenth of the size twinkles average out, while a
  # picture shifted by 30 pixels or cropped by a tenth differs by 0.12 and 0.17.
  local whole=1 ref d b
  convert "$out/$name-frame.png" -resize 54x96! "$out/$name-small.png"
  for ref in "$out"/ref/*-small.png; do
    d=$(rmse "$out/$name-small.png" "$ref")
    below "$d" "$whole" && whole=$d
  done
  echo "window-fit: $name: difference from the headless frame $whole"
  below "$whole" 0.08 || { echo "window-fit: $name: the window does not show the whole frame"; fail=1; }
  for b in "${buttons[@]}"; do
    local button=${b%%:*} best=1
    convert "$out/$name-frame.png" -crop "${b#*:}" +repage "$out/$name-$button.png"
    for ref in "$out"/ref/home-??.png; do
      d=$(rmse "$out/$name-$button.png" "${ref%.png}-$button.png")
      below "$d" "$best" && best=$d
    done
    echo "window-fit: $name: the $button button differs by $best"
    below "$best" 0.10 || { echo "window-fit: $name: the $button button is not where it belongs"; fail=1; }
  done
  if ((x > 4)); then
    local bar
    bar=$(convert "$shot" -format '%[fx:int(255*p{2,h/2}.r)] %[fx:int(255*p{2,h/2}.g)] %[fx:int(255*p{2,h/2}.b)]' info:)
    read -r r g b <<<"$bar"
    echo "window-fit: $name: the bar is rgb($r,$g,$b)"
    ((r > 170 && g > 170 && b > 200)) || { echo "window-fit: $name: the bars are not the soft bar colour"; fail=1; }
  fi
}

# At its start size the game draws straight into the window.
import -window "$window" "$out/window-start.png"
check window-start

xdotool windowsize "$window" 1000 700
sleep 1.5
import -window "$window" "$out/window-1000x700.png"
check window-1000x700

# Taller than the display: Xvfb is 1080 high, so openbox keeps it there; the fit follows what the window got.
xdotool windowsize "$window" 450 1000
sleep 1.5
import -window "$window" "$out/window-450x1000.png"
check window-450x1000

# Back at the frame's own size it draws straight into the window again.
xdotool windowsize "$window" $frame_w $frame_h
sleep 1.5
import -window "$window" "$out/window-back.png"
check window-back

xdotool key --window "$window" F11
sleep 1.5
import -window root "$out/fullscreen.png"
check fullscreen

# A click on the play button (frame pixel 271, 652 on this frame) through the full screen fit.
read -r x y w h < <(fit 1920 1080)
cx=$(awk -v x="$x" -v w="$w" 'BEGIN { print int(x + 271 * w / 540) }')
cy=$(awk -v y="$y" -v h="$h" 'BEGIN { print int(y + 652 * h / 960) }')
xdotool mousemove "$cx" "$cy" click 1
if wait_for_log "Enter Select Cup Scene" 10; then
  echo "window-fit: a click at $cx,$cy on the full screen picture pressed play"
else
  echo "window-fit: a click at $cx,$cy did not reach the play button"
  fail=1
fi

# Without a window manager nobody grants full screen: the game covers the display itself.
xdotool key --window "$window" F11  # back to the window
sleep 1
kill "${pids[1]}"
sleep 1
xdotool key --window "$window" F11
sleep 2
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
if [[ "$geometry" == 1920x1080 ]]; then
  echo "window-fit: with no window manager F11 covers the display ($geometry)"
else
  echo "window-fit: with no window manager F11 left the window at $geometry"
  fail=1
fi
import -window root "$out/fullscreen-no-wm.png"
exit $fail
