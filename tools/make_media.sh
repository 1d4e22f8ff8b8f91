#!/usr/bin/env bash
# Generates the game's small media files (committed under content/):
#   content/audio/vo/mode{m}/level{NN}.wav   objective voice-over of every level (espeak-ng),
#                                            spoken from content/levels/objectives.json
#   content/audio/vo/spoken.json             the objective texts the clips speak
#   content/audio/vo/freemode{n}/wave{NN}.wav  objective voice-over of every free-mode wave,
#                                            spoken from content/levels/freemode_objectives.json
#   content/audio/vo/spoken_freemode.json    the free-mode objective texts the clips speak
#   content/audio/sfx/*.wav                  interface and game sound cues and the music (sox)
#   content/video/tutorial_level{NN}.mp4     tutorial clips of the first levels of mode 0, recorded
#   content/video/tutorial_level{NN}.mp4.json   from the game by tools/make_tutorials.sh, with the
#                                              sidecar {"length", "width", "height"}
# All audio is mono WAV, kept small: the voice-over 8 kHz 8-bit with a radio band-pass (it is a
# mission briefing over the radio), the cues 16 kHz 16-bit and the music 11.025 kHz 16-bit.
# The audio is the same on every run (sox runs repeatable, with its random generators seeded;
# espeak-ng is deterministic), so the committed files only change with their inputs.
# Needs espeak-ng, sox and python3 (the video: see tools/make_tutorials.sh). tools/setup.sh does not
# run it.
#
# Usage: tools/make_media.sh [vo|freevo|sfx|video|heli ...]   (no argument: all the audio)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
AUDIO="$ROOT/content/audio"
RATE=16000       # cues
VO_RATE=8000     # voice-over, 8-bit
MUSIC_RATE=11025

for tool in espeak-ng sox python3; do
  command -v "$tool" >/dev/null || { echo "make_media: $tool is missing" >&2; exit 1; }
done

# sox in repeatable mode: fixed seeds for dither and noise.
sox() { command sox -R "$@"; }

# The voice-over format; $1 input, $2 output.
normalise_vo() { sox "$1" -r "$VO_RATE" -c 1 -b 8 -e unsigned-integer "$2" gain -6 highpass 300 lowpass 3400 norm -2; }

make_vo() {
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  for m in 0 1 2; do
    mkdir -p "$AUDIO/vo/mode$m"
    python3 - "$ROOT/content/levels/objectives.json" "mode$m" >"$tmp/texts" <<'EOF'
import json, sys
for text in json.load(open(sys.argv[1]))[sys.argv[2]]:
    print(text)
EOF
    local n=0
    while IFS= read -r text; do
      n=$((n + 1))
      local out
      out="$AUDIO/vo/mode$m/level$(printf '%02d' "$n").wav"
      espeak-ng -v en-us -s 165 -w "$tmp/raw.wav" "$text"
      normalise_vo "$tmp/raw.wav" "$out"
    done <"$tmp/texts"
    [ "$n" -eq 15 ] || { echo "make_media: mode $m has $n objectives, expected 15" >&2; exit 1; }
  done
  # The texts the clips speak, so that a test can tell when the objectives changed without them.
  cp "$ROOT/content/levels/objectives.json" "$AUDIO/vo/spoken.json"
}

make_freevo() {
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  for n in 1 2; do
    rm -rf "$AUDIO/vo/freemode$n"
    mkdir -p "$AUDIO/vo/freemode$n"
    python3 - "$ROOT/content/levels/freemode_objectives.json" "freemode$n" >"$tmp/texts" <<'EOF'
import json, sys
for text in json.load(open(sys.argv[1]))[sys.argv[2]]:
    print(text)
EOF
    local w=0
    while IFS= read -r text; do
      w=$((w + 1))
      espeak-ng -v en-us -s 165 -w "$tmp/raw.wav" "$text"
      normalise_vo "$tmp/raw.wav" "$AUDIO/vo/freemode$n/wave$(printf '%02d' "$w").wav"
    done <"$tmp/texts"
  done
  cp "$ROOT/content/levels/freemode_objectives.json" "$AUDIO/vo/spoken_freemode.json"
}

# sox synthesis into $1 (name without folder) from the remaining arguments.
synth() {
  local name="$1"
  shift
  sox -n -r "$RATE" -c 1 -b 16 "$AUDIO/sfx/$name.wav" "$@"
}

# A piece synthesised into the scratch folder $tmp: $1 name, the rest sox's synth arguments.
piece() {
  local name="$1"
  shift
  sox -n -r "$RATE" -c 1 -b 16 "$tmp/$name.wav" "$@"
}

# Mixes the scratch pieces $2.. (names) into content/audio/sfx/$1.wav, then applies the
# effects after "--".
mixdown() {
  local out="$1"
  shift
  local ins=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    ins+=("$tmp/$1.wav")
    shift
  done
  [ $# -gt 0 ] && shift
  if [ ${#ins[@]} -eq 1 ]; then
    sox "${ins[0]}" "$AUDIO/sfx/$out.wav" "$@"
  else
    sox -m "${ins[@]}" "$AUDIO/sfx/$out.wav" "$@"
  fi
}

make_sfx() {
  mkdir -p "$AUDIO/sfx"
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  synth play        synth 0.18 sine 660:990 fade 0 0.18 0.08 norm -3
  synth level       synth 0.12 square 520 fade 0 0.12 0.06 vol 0.5 norm -4
  # The interface click (weapon buttons, toggles, the free-mode button): a short tone with a tick.
  piece ck1 synth 0.05 sine 2400 fade 0 0.05 0.045
  piece ck2 synth 0.05 whitenoise fade 0 0.01 0.008 highpass 3000 gain -10
  mixdown free ck1 ck2 -- norm -4
  synth zoom        synth 0.35 sine 300:1200 fade 0.02 0.35 0.1 norm -5
  synth coin        synth 0.09 sine 1319 synth 0.09 sine mix 1760 : synth 0.25 sine 1760 fade 0 0.25 0.2 norm -3
  synth enemy_down  synth 0.4 brownnoise fade 0 0.4 0.35 lowpass 900 norm -3
  synth target_destroy synth 0.3 pinknoise fade 0 0.3 0.25 lowpass 1500 norm -3
  synth big_target  synth 1.2 brownnoise fade 0 1.2 1.0 lowpass 400 overdrive 10 norm -2
  # The garage drone's rotor hum, a seamless 1 s loop.
  synth drone_hum   synth 1.0 sawtooth 110 synth 1.0 sine mix 220 tremolo 32 50 lowpass 900 norm -8
  # Arpeggios: one short note per file, joined.
  local notes=(523 659 784 1047)
  local parts=()
  for i in "${!notes[@]}"; do
    sox -n -r "$RATE" -c 1 -b 16 "$tmp/u$i.wav" synth 0.12 triangle "${notes[$i]}" fade 0 0.12 0.04
    parts+=("$tmp/u$i.wav")
  done
  sox "${parts[@]}" "$AUDIO/sfx/drone_unlock.wav" norm -3
  notes=(523 659 784 1047 784 1047)
  parts=()
  for i in "${!notes[@]}"; do
    sox -n -r "$RATE" -c 1 -b 16 "$tmp/w$i.wav" synth 0.22 square "${notes[$i]}" fade 0 0.22 0.05 vol 0.4
    parts+=("$tmp/w$i.wav")
  done
  sox "${parts[@]}" "$AUDIO/sfx/win.wav" norm -3
  notes=(392 349 311 262)
  parts=()
  for i in "${!notes[@]}"; do
    sox -n -r "$RATE" -c 1 -b 16 "$tmp/f$i.wav" synth 0.35 sawtooth "${notes[$i]}" fade 0 0.35 0.1 vol 0.4 lowpass 1200
    parts+=("$tmp/f$i.wav")
  done
  sox "${parts[@]}" "$AUDIO/sfx/fail.wav" norm -3
  # Menu music: a 16-bar loop of a low drone pad and a pulse, with a soft arpeggio of each
  # chord's tones over it from the fifth bar on, 24 s.
  local chords=("110 165 220" "98 147 196" "87 131 175" "98 147 196")
  local mr="$MUSIC_RATE"
  parts=()
  local k=0
  for bar in 0 1 2 3; do
    for c in "${chords[@]}"; do
      read -r a b d <<<"$c"
      sox -n -r "$mr" -c 1 -b 16 "$tmp/m$k.wav" synth 1.5 sine "$a" synth 1.5 sine mix "$b" synth 1.5 triangle mix "$d" \
        tremolo 4 40 fade 0.05 1.5 0.1 vol 0.5
      if [ "$bar" -gt 0 ]; then
        local arp=()
        local n=0
        for f in "$((a * 2))" "$((b * 2))" "$((d * 2))" "$((a * 4))" "$((d * 2))" "$((b * 2))"; do
          sox -n -r "$mr" -c 1 -b 16 "$tmp/a$k-$n.wav" synth 0.25 triangle "$f" fade 0.005 0.25 0.2 vol 0.22
          arp+=("$tmp/a$k-$n.wav")
          n=$((n + 1))
        done
        sox "${arp[@]}" "$tmp/arp$k.wav"
        sox -m "$tmp/m$k.wav" "$tmp/arp$k.wav" "$tmp/mm$k.wav"
        mv "$tmp/mm$k.wav" "$tmp/m$k.wav"
      fi
      parts+=("$tmp/m$k.wav")
      k=$((k + 1))
    done
  done
  sox "${parts[@]}" "$AUDIO/sfx/music.wav" norm -6
}

# Combat: the drone's weapons, the enemies' fire, blasts near and far, engines, the drone's
# rotors in flight and the combat music.
make_combat_sfx() {
  mkdir -p "$AUDIO/sfx"
  local tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  # Minigun round: a bright crack over a short low thump (fires every 60-100 ms, so it is short).
  piece crack synth 0.07 whitenoise fade 0 0.07 0.06 highpass 1200
  piece thump synth 0.12 sine 140:45 fade 0 0.12 0.1
  mixdown gun crack thump -- overdrive 12 lowpass 6000 fade 0 0.12 0.05 norm -1
  # Reload: a latch click, the magazine sliding in, the bolt snapping home.
  piece r1 synth 0.025 whitenoise fade 0 0.025 0.02 bandpass 3200 400 gain -3
  piece r2 trim 0 0.14
  piece r3 synth 0.22 pinknoise fade 0.03 0.22 0.08 bandpass 1400 600 gain -9
  piece r4 trim 0 0.08
  piece r5 synth 0.04 whitenoise synth 0.04 square mix 900 fade 0 0.04 0.035 bandpass 2200 900
  sox "$tmp/r1.wav" "$tmp/r2.wav" "$tmp/r3.wav" "$tmp/r4.wav" "$tmp/r5.wav" "$AUDIO/sfx/reload.wav" norm -3
  # Rocket launch: the ignition thump and a roaring whoosh that trails away.
  piece ign synth 0.3 sine 90:35 fade 0 0.3 0.25
  piece roar synth 1.3 pinknoise tremolo 30 25 fade 0.02 1.3 1.0 lowpass 2600 highpass 120
  mixdown rocket_launch ign roar -- overdrive 6 norm -2
  # A rocket in flight: its motor's hiss, a seamless 1 s loop that follows the rocket.
  synth rocket_flight synth 1.0 pinknoise tremolo 25 20 highpass 300 lowpass 3500 norm -8
  # The tick of a hit on an enemy, under the hit marker.
  piece tk1 synth 0.045 sine 3200 fade 0 0.045 0.04
  piece tk2 synth 0.045 whitenoise fade 0 0.012 0.01 bandpass 4500 1500 gain -8
  mixdown hit_tick tk1 tk2 -- norm -6
  # Bomb whistle: a falling tone with a slight warble, for the bomb's fall.
  piece whistle synth 1.8 sine 1900:520 tremolo 7 15 fade 0.15 1.8 0.25
  piece air synth 1.8 pinknoise fade 0.3 1.8 0.3 highpass 1500 gain -22
  mixdown bomb_whistle whistle air -- norm -6
  # Blast near: a crack, a low punch and the rumble with its echo.
  piece bang synth 0.2 whitenoise fade 0 0.2 0.18 lowpass 5000
  piece punch synth 0.7 sine 70:28 fade 0 0.7 0.6
  piece rumble synth 2.0 brownnoise fade 0 2.0 1.8 lowpass 1200
  mixdown explosion_near bang punch rumble -- overdrive 14 reverb 35 50 60 lowpass 6000 fade 0 2.0 1.2 norm -1
  # Blast far: only the dull rolling rumble reaches the drone, a little later and softer.
  piece far synth 2.4 brownnoise fade 0.04 2.4 2.0 lowpass 320
  piece farthud synth 0.9 sine 48:30 fade 0.02 0.9 0.8
  mixdown explosion_far far farthud -- reverb 70 60 100 lowpass 500 fade 0 2.4 1.4 norm -4
  # Enemy rifle: a drier, higher crack with a short slap-back.
  piece ecrack synth 0.06 whitenoise fade 0 0.06 0.05 highpass 2200
  piece ebody synth 0.2 pinknoise fade 0 0.2 0.18 bandpass 900 700
  mixdown enemy_shot ecrack ebody -- overdrive 8 echo 0.8 0.6 70 0.25 fade 0 0.3 0.1 norm -3
  # Tank cannon: a heavy boom.
  piece tboom synth 0.6 sine 60:25 fade 0 0.6 0.5
  piece tblast synth 1.0 brownnoise fade 0 1.0 0.9 lowpass 900
  piece tcrack synth 0.1 whitenoise fade 0 0.1 0.09 lowpass 4000
  mixdown tank_cannon tboom tblast tcrack -- overdrive 16 reverb 30 fade 0 1.0 0.6 norm -1
  # Engines, seamless loops (every tone and tremolo fits a whole number of periods).
  piece tdiesel synth 2.0 sawtooth 38 synth 2.0 square mix 76 tremolo 9 45 lowpass 480
  piece ttrack synth 2.0 brownnoise tremolo 6 70 lowpass 900 gain -8
  mixdown engine_tank tdiesel ttrack -- norm -6
  piece cmotor synth 1.0 sawtooth 62 synth 1.0 sine mix 124 tremolo 31 35 lowpass 850
  piece croad synth 1.0 brownnoise lowpass 500 gain -10
  mixdown engine_car cmotor croad -- norm -6
  # The drone's rotors in flight: two close buzzing tones beating twice a second.
  piece rot1 synth 1.0 sawtooth 180 tremolo 44 30
  piece rot2 synth 1.0 sawtooth 182
  piece rwash synth 1.0 pinknoise lowpass 1200 gain -12
  mixdown drone_flight rot1 rot2 rwash -- lowpass 1500 norm -10
  # Combat music: 120 beats a minute, twelve two-second bars (A A F G) of kick, snare, hats and
  # a pulsing bass, 24 s, looped by the level's music source.
  local mr="$MUSIC_RATE"
  sox -n -r "$mr" -c 1 -b 16 "$tmp/kick.wav" synth 0.25 sine 150:40 fade 0 0.25 0.2 vol 0.9
  sox -n -r "$mr" -c 1 -b 16 "$tmp/snare.wav" synth 0.25 whitenoise fade 0 0.25 0.2 bandpass 1800 1200 vol 0.5
  sox -n -r "$mr" -c 1 -b 16 "$tmp/hat.wav" synth 0.25 whitenoise fade 0 0.25 0.22 highpass 5000 vol 0.15
  local drums=(kick hat snare hat kick kick snare hat)
  local parts=()
  for d in "${drums[@]}"; do parts+=("$tmp/$d.wav"); done
  sox "${parts[@]}" "$tmp/drumbar.wav"
  local roots=(55 55 43.65 49 55 55 43.65 49 55 55 43.65 49)
  parts=()
  local k=0
  for r in "${roots[@]}"; do
    local notes=()
    for e in 0 1 2 3 4 5 6 7; do
      local f="$r"
      [ "$e" -eq 3 ] || [ "$e" -eq 7 ] && f="$(python3 -c "print($r*2)")"
      sox -n -r "$mr" -c 1 -b 16 "$tmp/b$k-$e.wav" synth 0.25 sawtooth "$f" synth 0.25 square mix "$(python3 -c "print($r*1.5)")" \
        fade 0 0.25 0.12 lowpass 700 vol 0.45
      notes+=("$tmp/b$k-$e.wav")
    done
    sox "${notes[@]}" "$tmp/bass$k.wav"
    sox -n -r "$mr" -c 1 -b 16 "$tmp/pad$k.wav" synth 2.0 triangle "$(python3 -c "print($r*4)")" synth 2.0 sine mix "$(python3 -c "print($r*6)")" \
      tremolo 2 40 fade 0.1 2.0 0.2 vol 0.18
    sox -m "$tmp/drumbar.wav" "$tmp/bass$k.wav" "$tmp/pad$k.wav" "$tmp/bar$k.wav"
    parts+=("$tmp/bar$k.wav")
    k=$((k + 1))
  done
  sox "${parts[@]}" "$AUDIO/sfx/combat_music.wav" norm -6
}

# The helicopter package's engine (two pitches of one rotor beat) and rotary-gun loops.
make_heli() {
  mkdir -p "$AUDIO/sfx"
  synth heli_mid    synth 1.0 brownnoise tremolo 18 90 lowpass 700 norm -6
  synth heli_high   synth 1.0 brownnoise tremolo 26 90 lowpass 1100 norm -5
  synth minigun     synth 1.0 pinknoise tremolo 40 80 lowpass 2500 norm -5
}

# The tutorial clips are recorded from the game itself (tools/make_tutorials.sh).
make_video() { "$ROOT/tools/make_tutorials.sh"; }

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(vo freevo sfx heli)
for t in "${targets[@]}"; do
  case "$t" in
    vo) make_vo ;;
    freevo) make_freevo ;;
    sfx) make_sfx; make_combat_sfx ;;
    video) make_video ;;
    heli) make_heli ;;
    *) echo "make_media: unknown target $t (vo, freevo, sfx, video, heli)" >&2; exit 2 ;;
  esac
done
echo "make_media: done (${targets[*]})"
