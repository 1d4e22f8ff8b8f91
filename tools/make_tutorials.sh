#!/usr/bin/env bash
# Records the tutorial clips (content/video/tutorial_level{01,02,03}.mp4 and their .json
# sidecars {"length", "width", "height"}) from the desktop game itself: for each clip the game
# opens a level of mode 0 in a virtual X screen (Xvfb), a scripted player (xdotool) taps the
# objective away and then plays what the clip teaches (aiming by dragging, holding fire,
# switching to bombs and rockets), and ffmpeg grabs the screen, adds the clip's caption and
# encodes it small (H.264, 15 frames a second, no sound).
#
# The clips keep the lengths the tutorial relies on (6, 6 and 7 s). The game runs on the real
# clock here, so two recordings differ in their details; the committed clips change only when
# this script runs again.
#
# Needs a built game (build/release/dovra, or $DOVRA), Xvfb, xdotool, ffmpeg and ffprobe.
# tools/setup.sh does not run it.
#
# Usage: tools/make_tutorials.sh [1|2|3 ...]   (no argument: all three)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VIDEO="$ROOT/content/video"
GAME="${DOVRA:-$ROOT/build/release/dovra}"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
SCREEN_W=1280 SCREEN_H=720  # the game's window fills the virtual screen
OUT_W=640 OUT_H=360
FPS=15
LEVEL=3  # mode 0, level 4: soldiers and an armoured car in sight from the start

for tool in Xvfb xdotool ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "make_tutorials: $tool is missing" >&2; exit 1; }
done
[ -x "$GAME" ] || { echo "make_tutorials: build the game first ($GAME)" >&2; exit 1; }

HINTS=("" "Drag anywhere to aim the drone camera" "Hold FIRE to shoot the enemy soldiers"
       "Switch to bombs and rockets for vehicles")
LENGTHS=(0 6 6 7)

# Window pixels (origin top-left) of the controls the scripts use.
TAP_TO_CONTINUE="640 580"
VIEW_BUTTON="1214 140"  # the level opens with the sensor view on: the clips show the plain one
CENTRE_X=640 CENTRE_Y=330

# A slow drag of the aim from ($1,$2) to ($3,$4) over $5 steps.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=$5
  xdotool mousemove "$x0" "$y0" mousedown 1
  for ((s = 1; s <= steps; s++)); do
    xdotool mousemove $((x0 + (x1 - x0) * s / steps)) $((y0 + (y1 - y0) * s / steps))
    sleep 0.04
  done
  xdotool mouseup 1
}

# What the player does during each clip (it runs while ffmpeg records).
play_1() {
  drag $CENTRE_X $CENTRE_Y 200 $CENTRE_Y 35
  drag 400 $CENTRE_Y 1000 420 45
  drag $CENTRE_X 400 500 250 25
}
play_2() {
  xdotool click 4  # the wheel zooms in
  sleep 0.5
  xdotool keydown space
  sleep 1.4
  drag $CENTRE_X $CENTRE_Y 560 $CENTRE_Y 20
  sleep 0.8
  drag $CENTRE_X $CENTRE_Y 760 300 25
  sleep 1.0
  xdotool keyup space
}
play_3() {
  xdotool key 2  # bombs
  sleep 0.6
  xdotool key space
  sleep 2.2
  xdotool key 3  # rockets
  sleep 0.6
  xdotool key space
  sleep 0.9
  xdotool key space
  sleep 0.9
  xdotool key space
}

# What one recording started, for the clean-up.
PIDS=()
TMP=""
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  PIDS=()
  [ -z "$TMP" ] || rm -rf "$TMP"
  TMP=""
}
trap cleanup EXIT

record() {
  local i="$1" tmp display pid
  tmp="$(mktemp -d)"
  TMP="$tmp"
  display=":$((90 + i))"
  Xvfb "$display" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  PIDS+=($!)
  export DISPLAY="$display"
  sleep 1
  SDL_AUDIODRIVER=dummy stdbuf -oL -eL "$GAME" --mode 0 --level "$LEVEL" --size "${SCREEN_W}x${SCREEN_H}" --prefs "$tmp/prefs.db" \
    --seconds 120 >"$tmp/game.log" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  # The level starts after its fly-in and the objective's text: tap "Tap to continue" until it
  # has ("Start_Mode_" in the log).
  for _ in $(seq 1 60); do
    grep -q "Start_Mode_" "$tmp/game.log" && break
    kill -0 "$pid" 2>/dev/null || { echo "make_tutorials: the game stopped" >&2; cat "$tmp/game.log" >&2; exit 1; }
    # shellcheck disable=SC2086
    grep -q "CutScene_" "$tmp/game.log" && xdotool mousemove $TAP_TO_CONTINUE click 1
    sleep 1.5
  done
  grep -q "Start_Mode_" "$tmp/game.log" || { echo "make_tutorials: the level never started" >&2; exit 1; }
  sleep 0.5
  # shellcheck disable=SC2086
  xdotool mousemove $VIEW_BUTTON click 1
  xdotool mousemove $CENTRE_X $CENTRE_Y
  sleep 1.5
  ffmpeg -v error -y -f x11grab -framerate "$FPS" -video_size "${SCREEN_W}x${SCREEN_H}" -i "$display" \
    -t "$((LENGTHS[i] + 1))" -c:v libx264 -preset ultrafast -qp 0 "$tmp/raw.mkv" &
  local grab=$!
  "play_$i"
  wait "$grab"
  local nn out
  nn="$(printf '%02d' "$i")"
  out="$VIDEO/tutorial_level$nn.mp4"
  ffmpeg -v error -y -i "$tmp/raw.mkv" -t "${LENGTHS[$i]}" \
    -vf "scale=${OUT_W}:${OUT_H}:flags=area,drawbox=y=ih-48:w=iw:h=48:color=black@0.6:t=fill,drawtext=fontfile=$FONT:text='Tutorial $i':x=(w-text_w)/2:y=h*0.17:fontsize=22:fontcolor=white:borderw=2:bordercolor=black@0.6,drawtext=fontfile=$FONT:text='${HINTS[$i]}':x=(w-text_w)/2:y=h-35:fontsize=21:fontcolor=white,fps=$FPS" \
    -c:v libx264 -pix_fmt yuv420p -preset veryslow -crf 30 -an -movflags +faststart "$out"
  local len
  len="$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$out")"
  printf '{"length": %.3f, "width": %d, "height": %d}\n' "$len" "$OUT_W" "$OUT_H" >"$out.json"
  echo "make_tutorials: $out ($len s)"
  cleanup
}

clips=("$@")
[ ${#clips[@]} -gt 0 ] || clips=(1 2 3)
mkdir -p "$VIDEO"
for c in "${clips[@]}"; do
  case "$c" in
    1 | 2 | 3) record "$c" ;;
    *) echo "make_tutorials: unknown clip $c (1, 2, 3)" >&2; exit 2 ;;
  esac
done
