#!/usr/bin/env bash
# The soak: a monkey that plays every scene with random taps (on the controls that are up
# and anywhere), touches, drags, two-finger
# touches, back keys, application pauses and focus changes (and, when the program has a
# bot, --autoplay runs of random levels), one headless run after another on one data
# directory, until the frame budget is spent. After every run: the run must end with
# status 0 and no sanitizer report, and tools/check-data.sh must find the data directory
# sound.
#
#   soak.sh SHARKHUNT FRAMES [SEED]
# Work files go to $SOAK_DIR (default: a fresh temporary directory, removed when all went
# well). Exit 1 on the first failed run, with its script and log kept.
set -u
bin="$1"
budget="$2"
seed="${3:-$(date +%s)}"
here="$(cd "$(dirname "$0")" && pwd)"
work="${SOAK_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/sharkhunt-soak.XXXXXX")}"
mkdir -p "$work/data"
RANDOM=$((seed % 32768))
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:exitcode=99}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:exitcode=98}"

# The monkey taps the rating, mail and social controls too: addresses go to a stand-in
# xdg-open that only notes them, never to the desktop's browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

autoplay=0
"$bin" --help 2>/dev/null | grep -q -- '--autoplay' && autoplay=1

rand() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }

# Writes a random script of about $1 frames to $2.
monkey() {
  local want=$1 out=$2 used=0 x y k i id
  : >"$out"
  while [ $used -lt "$want" ]; do
    x=$(rand 0 1280)
    y=$(rand 0 720)
    case $((RANDOM % 100)) in
      [0-2][0-9]) # a tap on one of the controls that are up
        printf 'tap-random\nframes 1\n' >>"$out"
        used=$((used + 3)) ;;
      3[0-9]) # a tap anywhere
        k=$(rand 1 3)
        printf 'touch down 0 %d %d\nframes %d\ntouch up 0 %d %d\nframes 1\n' $x $y $k $x $y >>"$out"
        used=$((used + k + 1)) ;;
      [4-5][0-9]) # a drag
        printf 'touch down 0 %d %d\nframes 1\n' $x $y >>"$out"
        for i in $(seq "$(rand 2 8)"); do
          x=$((x + $(rand -60 60)))
          y=$((y + $(rand -40 40)))
          printf 'touch move 0 %d %d\nframes 1\n' $x $y >>"$out"
          used=$((used + 1))
        done
        printf 'touch up 0 %d %d\nframes 1\n' $x $y >>"$out"
        used=$((used + 2)) ;;
      6[0-4]) # two fingers at once
        id=$(rand 1 4)
        printf 'touch down 0 %d %d\ntouch down %d %d %d\nframes 2\ntouch up %d %d %d\ntouch up 0 %d %d\nframes 1\n' \
          $x $y $id $(rand 0 1280) $(rand 0 720) $id $(rand 0 1280) $(rand 0 720) $x $y >>"$out"
        used=$((used + 3)) ;;
      6[5-9]) printf 'key back\nframes 2\n' >>"$out"; used=$((used + 2)) ;;
      7[0-2])
        k=$(rand 1 30)
        printf 'app pause\nframes %d\napp resume\nframes 1\n' $k >>"$out"
        used=$((used + k + 1)) ;;
      7[3-4])
        k=$(rand 1 10)
        printf 'app focus-lost\nframes %d\napp focus-gained\nframes 1\n' $k >>"$out"
        used=$((used + k + 1)) ;;
      *)
        k=$(rand 5 90)
        printf 'frames %d\n' $k >>"$out"
        used=$((used + k)) ;;
    esac
  done
  # Now and then the run ends the way a player closes the game.
  [ $((RANDOM % 10)) -eq 0 ] && printf 'app quit\n' >>"$out"
  return 0
}

runs=0
autoplays=0
frames=0
failed=0
declare -A scenes=()
while [ $frames -lt "$budget" ]; do
  left=$((budget - frames))
  n=$(rand 200 3000)
  [ $n -gt $left ] && n=$left
  scene=$(rand 0 9)
  if [ "$scene" -eq 0 ]; then pls=$(rand 0 3); else pls=$(((scene - 1) / 3 + 1)); fi
  args=(--headless --seed "$RANDOM$RANDOM" --data-dir "$work/data" --scene "$scene" --set "PLS=$pls"
        --state-json "$work/state.json")
  if [ $autoplay -eq 1 ] && [ "$scene" -ne 0 ] && [ $((RANDOM % 4)) -eq 0 ] && [ -e "$work/data/Velmorra" ]; then
    # A random level of a random world, chosen the way the level selection stores it.
    world=$(rand 1 3)
    level=$(rand 1 20)
    if [ $level -le 6 ]; then env=1; elif [ $level -le 12 ] || [ $level -eq 19 ]; then env=2; else env=3; fi
    scene=$((3 * (world - 1) + env))
    sqlite3 "$work/data/Velmorra" "UPDATE CurrentTable SET Scene=$world, Level=$level;"
    args=(--headless --seed "$RANDOM$RANDOM" --data-dir "$work/data" --scene "$scene" --set "PLS=$world"
          --state-json "$work/state.json" --autoplay --frames "$n")
    what="autoplay of level $level of world $world"
    autoplays=$((autoplays + 1))
  else
    monkey "$n" "$work/script.txt"
    args+=(--script "$work/script.txt")
    what="monkey on scene $scene"
  fi
  rm -f "$work/state.json"
  "$bin" "${args[@]}" >"$work/run.log" 2>&1
  status=$?
  runs=$((runs + 1))
  frames=$((frames + n))
  scenes[$scene]=1
  problem=""
  if [ $status -ne 0 ]; then
    problem="exit status $status"
  elif grep -q -E 'runtime error:|AddressSanitizer|LeakSanitizer' "$work/run.log"; then
    problem="a sanitizer report"
  elif ! bash "$here/check-data.sh" "$work/data" "$work/state.json"; then
    problem="the data directory is unsound"
  fi
  grep -h -E '^\[error\]' "$work/run.log" >>"$work/errors.log"
  if [ -n "$problem" ]; then
    echo "soak: run $runs ($what, $n frames): $problem" >&2
    echo "soak: command: $bin ${args[*]}" >&2
    echo "soak: script, log and data kept in $work" >&2
    tail -n 20 "$work/run.log" >&2
    failed=1
    break
  fi
done

echo "soak: $runs runs, $frames frames, scenes ${!scenes[*]}, seed $seed$([ $autoplay -eq 1 ] && echo ", $autoplays of them autoplay runs of random levels"): $([ $failed -eq 0 ] && echo 'no crash, no sanitizer report, data sound after every run' || echo FAILED)"
[ -s "$work/opened.txt" ] && echo "soak: $(wc -l <"$work/opened.txt") addresses opened (noted, not opened)"
if [ -s "$work/errors.log" ]; then
  echo "soak: error lines logged (count, line):"
  sort "$work/errors.log" | uniq -c | sort -rn | head -n 8
fi
[ $failed -eq 0 ] && [ -z "${SOAK_DIR:-}" ] && rm -rf "$work"
exit $failed
