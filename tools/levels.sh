#!/usr/bin/env bash
# Plays every world x level with the --autoplay bot on a few seeds, each run headless from a
# fresh data directory, and prints a table: world, level, the level's targets and time
# budget, completions, the median game seconds of the runs, and why each other run ended
# (eaten by a shark, out of lives, out of time, frame cap, or the game failing), then the
# rate per world and overall. Writes every run as a CSV line into the output file.
#
#   tools/levels.sh BINARY
#   environment: SEEDS="101 102"   seeds to play (default: 5 fresh ones, printed)
#                LEVEL_JOBS=4      games at a time
#                WORLDS="1 2 3"    LEVELS="1 2 ... 20"
#                OUT=build/levels.csv
#                MIN_RATE=N        exit 1 when fewer than N % of the runs complete
# It exits 1 as well when a game fails or a level does not end before the frame cap.
set -euo pipefail

bin="${1:?usage: levels.sh BINARY}"
bin="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")"
[ -x "$bin" ] || { echo "levels: $bin is not an executable" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "levels: sqlite3 is missing (tools/install-deps.sh installs it)" >&2; exit 2; }

if [ -z "${SEEDS:-}" ]; then
  SEEDS=""
  for _ in 1 2 3 4 5; do SEEDS="$SEEDS $(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"; done
  SEEDS="${SEEDS# }"
fi
LEVEL_JOBS="${LEVEL_JOBS:-4}"
WORLDS="${WORLDS:-1 2 3}"
LEVELS="${LEVELS:-$(seq -s ' ' 1 20)}"
OUT="${OUT:-build/levels.csv}"
MIN_RATE="${MIN_RATE:-0}"
for v in $SEEDS $LEVEL_JOBS $WORLDS $LEVELS $MIN_RATE; do
  [[ "$v" =~ ^[0-9]+$ ]] || { echo "levels: '$v' is not a whole number" >&2; exit 2; }
done
for w in $WORLDS; do [ "$w" -ge 1 ] && [ "$w" -le 3 ] || { echo "levels: world $w is not 1 to 3" >&2; exit 2; }; done
for l in $LEVELS; do [ "$l" -ge 1 ] && [ "$l" -le 20 ] || { echo "levels: level $l is not 1 to 20" >&2; exit 2; }; done
[ "$LEVEL_JOBS" -ge 1 ] || LEVEL_JOBS=1

work="$(mktemp -d "${TMPDIR:-/tmp}/sharkhunt-levels.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$OUT")"
echo "levels: seeds $SEEDS; $LEVEL_JOBS games at a time"

# The environment of a level, as the level selection picks it.
environment() {
  local l=$1
  if [ "$l" -le 6 ]; then echo 1; elif [ "$l" -le 12 ] || [ "$l" -eq 19 ]; then echo 2; else echo 3; fi
}

# One game: world level seed -> "world,level,seed,outcome,frames".
play_one() {
  local w=$1 l=$2 s=$3
  local dir="$work/$w-$l-$s" env scene
  env=$(environment "$l")
  scene=$((3 * (w - 1) + env))
  local base=("$bin" --headless --scene "$scene" --set "PLS=$w" --set Help=1 --data-dir "$dir")
  # The first start makes the player's copy of the database; the level is then chosen in it
  # the way the level selection stores it.
  if ! "${base[@]}" --frames 1 >/dev/null 2>&1; then
    echo "$w,$l,$s,failed,0"
    return
  fi
  sqlite3 "$dir/Velmorra" "UPDATE CurrentTable SET Scene=$w, Level=$l; UPDATE MainTable SET Level=$l WHERE Scene=$w;"
  local log="$dir/run.log" rc=0
  "${base[@]}" --autoplay --seed "$s" --state-json "$dir/state.json" >"$log" 2>&1 || rc=$?
  local frames outcome
  frames=$(sed -n 's/.*autoplay: .* after \([0-9]*\) frames.*/\1/p; s/.*autoplay: the level did not end in \([0-9]*\) frames.*/\1/p' "$log" | tail -1)
  frames=${frames:-0}
  field() { sed -n "s/^ *\"$1\": *\([^,]*\),\{0,1\}$/\1/p" "$dir/state.json" | head -1; }
  if [ "$rc" -ne 0 ] || [ ! -s "$dir/state.json" ]; then
    outcome=failed
  elif grep -q 'autoplay: completed after' "$log"; then
    outcome=completed
  elif grep -q 'autoplay: the level did not end' "$log"; then
    outcome=framecap
  elif [ "$(field playerDead)" = true ]; then
    outcome=eaten
  elif [ "$(field totalLifes)" = 0 ]; then
    outcome=lives
  elif awk -v a="$(field initialTime)" -v b="$(field levelTime)" 'BEGIN { exit !(b > 0 && a / b >= 0.98) }'; then
    outcome=time
  else
    outcome=other
  fi
  echo "$w,$l,$s,$outcome,$frames"
  rm -rf "$dir"
}
export -f play_one environment
export bin work

jobs_list="$work/jobs"
: >"$jobs_list"
for w in $WORLDS; do for l in $LEVELS; do for s in $SEEDS; do echo "$w $l $s" >>"$jobs_list"; done; done; done
runs="$work/runs.csv"
xargs -P "$LEVEL_JOBS" -L 1 bash -c 'play_one "$@"' _ <"$jobs_list" >"$runs"
wanted=$(wc -l <"$jobs_list")
played=$(wc -l <"$runs")
if [ "$played" -ne "$wanted" ]; then
  echo "levels: $played of $wanted games reported an outcome" >&2
  exit 1
fi
{
  echo "world,level,seed,outcome,frames"
  sort -t, -k1,1n -k2,2n -k3,3n "$runs"
} >"$OUT"

# The level rows of the shipped database: targets and time budget (timer counts of 3 a frame,
# the time offer at 98 % of the bar).
db="$(dirname "$bin")/../share/sharkhunt/Velmorra"
sqlite3 -separator , "$db" "SELECT Level, BlueShark, BlackShark, WhiteShark, Time FROM LevelTable" >"$work/rows"

awk -F, -v rows="$work/rows" -v seeds="$(echo $SEEDS | wc -w)" -v minrate="$MIN_RATE" '
  BEGIN {
    while ((getline line < rows) > 0) {
      split(line, r, ",")
      target[r[1]] = r[2] "b " r[3] "k " r[4] "w"
      budget[r[1]] = int(r[5] * 0.98 / 3 / 60 + 0.5)
    }
    printf "%-5s %-5s %-10s %6s %5s %7s  %s\n", "world", "level", "targets", "budget", "won", "median", "losses"
  }
  NR > 1 {
    key = $1 "," $2
    if (!(key in n)) { order[++keys] = key }
    n[key]++
    sec[key, n[key]] = $5 / 60
    if ($4 == "completed") { won[key]++; wonWorld[$1]++ } else lost[key] = lost[key] " " $4
    runsWorld[$1]++
    total++
    if ($4 == "completed") totalWon++
    if ($4 == "framecap") caps++
  }
  function median(key, m, i, j, t, a) {
    m = n[key]
    for (i = 1; i <= m; i++) a[i] = sec[key, i]
    for (i = 2; i <= m; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    for (k = 1; k <= keys; k++) {
      split(order[k], wl, ",")
      printf "%-5s %-5s %-10s %5ds %2d/%-2d %6.0fs %s\n", wl[1], wl[2], target[wl[2]], budget[wl[2]], won[order[k]] + 0, n[order[k]], median(order[k]), lost[order[k]]
    }
    for (w = 1; w <= 3; w++)
      if (runsWorld[w]) printf "world %d: %d of %d runs completed (%.1f %%)\n", w, wonWorld[w], runsWorld[w], 100 * wonWorld[w] / runsWorld[w]
    rate = total ? 100 * totalWon / total : 0
    printf "overall: %d of %d runs completed (%.1f %%), %d at the frame cap\n", totalWon, total, rate, caps + 0
    if (rate < minrate) { printf "levels: below the wanted %d %%\n", minrate; exit 1 }
  }' "$OUT"
echo "levels: runs written to $OUT"
# A game that failed, or a level that never ended, is a fault of the game, not a loss.
if grep -Eq ',(failed|framecap),' "$OUT"; then
  echo "levels: some games failed or never ended:" >&2
  grep -E ',(failed|framecap),' "$OUT" >&2
  exit 1
fi
