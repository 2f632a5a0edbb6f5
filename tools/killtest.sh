#!/usr/bin/env bash
# The kill test: KILLS runs of scripted play (level completions with their pay, item
# upgrades, the trip back to the menu), each killed with SIGKILL at a random moment, all on
# one data directory. After every kill the game starts once more on the directory (which
# rolls back whatever the kill cut off), and then:
#   - tools/check-data.sh finds the database and the settings file sound;
#   - no completed write was lost: every completion and upgrade the killed run logged as
#     stored is in the database (one more may be stored than logged: the kill can fall
#     between the commit and its log line);
#   - nothing is half-stored: the coins and diamonds gained are exactly the pay of the
#     levels unlocked, and every item's id matches its level.
#
#   killtest.sh SHARKHUNT KILLS [SEED]
# Work files go to $KILL_DIR (default: a fresh temporary directory, removed when all went
# well). Exit 1 at the first violation, with the run's script and log kept.
set -u
bin="$1"
kills="$2"
seed="${3:-$(date +%s)}"
here="$(cd "$(dirname "$0")" && pwd)"
work="${KILL_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/sharkhunt-kill.XXXXXX")}"
data="$work/data"
mkdir -p "$data"
RANDOM=$((seed % 32768))
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
rand() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }
fail() {
  echo "killtest: kill $k: $*" >&2
  echo "killtest: script, logs and data kept in $work" >&2
  exit 1
}

"$bin" --headless --frames 1 --data-dir "$data" >"$work/first.log" 2>&1 || fail "the first start failed"
db="$data/Velmorra"
q() { sqlite3 -batch -noheader "$db" "$1"; }
# Pay of each level (coins, diamonds), as the shipped file has it.
mapfile -t gain < <(q "SELECT Level || ' ' || GainCoins || ' ' || GainDiamonds FROM LevelTable ORDER BY Level;")
declare -A payCoins payDiamonds
for row in "${gain[@]}"; do
  read -r l c d <<<"$row"
  payCoins[$l]=$c
  payDiamonds[$l]=$d
done
items=(Gun Time Boat Arrow Spear)
earned=5

midRun=0
midWrite=0
window=0  # how long a whole run takes, in ms: kills fall anywhere in it
for k in $(seq 0 "$kills"); do
  # Between runs, untouched by kills: every run plays the world from level 1 (so runs are
  # alike and the kills fall all over them) and finds no item fully upgraded.
  u0=1
  q "UPDATE MainTable SET Level=1 WHERE Scene=1;"
  q "UPDATE ShopItems SET UpdateLevel=0, ItemId=(CASE Item WHEN 'Gun' THEN 'G' WHEN 'Time' THEN 'T'
     WHEN 'Boat' THEN 'B' WHEN 'Arrow' THEN 'AR' ELSE 'SP' END) || '0' WHERE UpdateLevel=3;"
  q "UPDATE CurrentTable SET Scene=1, Level=$u0;"
  read -r c0 d0 <<<"$(q "SELECT TotalCoins || ' ' || TotalDiamonds FROM Store;")"
  levels0=$(q "SELECT SUM(UpdateLevel) FROM ShopItems;")

  # The run: complete every level from the unlocked one on, then upgrade items in the menu.
  script="$work/script.txt"
  printf 'frames 2\n' >"$script"  # the level's start steps run in the first frame
  for l in $(seq "$u0" 20); do
    # Each completion as the level's own scene would make it: its number, its pay.
    printf 'set DataBaseManagement.currentLevel %d\nset GameUI.bonusCoins %d\nset GameUI.bonusDiamonds %d\n' \
      "$l" "${payCoins[$l]}" "${payDiamonds[$l]}" >>"$script"
    printf 'set GameUI.gameOver false\nset GameUI.earnedCoins %d\ncall GameUI.showLevelCompleted\nframes %d\n' \
      "$earned" "$(rand 1 6)" >>"$script"
  done
  printf 'call GameUI.homeButtonClick\nframes 2\n' >>"$script"
  for i in $(seq 6); do
    printf 'call UIDatabase.updateItem %s\nframes %d\n' "${items[$((RANDOM % 5))]}" "$(rand 1 6)" >>"$script"
  done

  run=("$bin" --headless --scene 1 --set PLS=1 --set Help=1 --seed "$k" --log-level debug --data-dir "$data"
       --script "$script")
  if [ "$k" -eq 0 ]; then
    # The first run is not killed: it measures how long a run takes.
    t0=$(date +%s%N)
    "${run[@]}" >"$work/run.log" 2>&1 || fail "a run without a kill failed"
    window=$((($(date +%s%N) - t0) / 1000000 + 1))
  else
    "${run[@]}" >"$work/run.log" 2>&1 &
    pid=$!
    ms=$(rand 1 "$window")
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    if kill -9 "$pid" 2>/dev/null; then midRun=$((midRun + 1)); fi
    wait "$pid" 2>/dev/null
    # A journal left behind: the kill fell inside a write, which the next start rolls back.
    [ -s "$db-journal" ] && midWrite=$((midWrite + 1))
  fi

  # The next start recovers the file; then the checks.
  "$bin" --headless --frames 1 --data-dir "$data" >"$work/next.log" 2>&1 || fail "the start after the kill failed"
  bash "$here/check-data.sh" "$data" || fail "the data directory is unsound"
  u1=$(q "SELECT Level FROM MainTable WHERE Scene=1;")
  read -r c1 d1 <<<"$(q "SELECT TotalCoins || ' ' || TotalDiamonds FROM Store;")"
  logged=$(grep -c "stored the level's completion" "$work/run.log")
  unlocked=$((u1 - u0))
  [ "$unlocked" -ge "$logged" ] || fail "$logged completions were stored but only $unlocked unlocks are in the database"
  [ "$unlocked" -le $((logged + 1)) ] || fail "$unlocked unlocks in the database, only $logged were stored"
  wantCoins=0
  wantDiamonds=0
  for l in $(seq "$u0" $((u1 - 1))); do
    wantCoins=$((wantCoins + earned + payCoins[$l]))
    wantDiamonds=$((wantDiamonds + payDiamonds[$l]))
  done
  [ $((c1 - c0)) -eq $wantCoins ] && [ $((d1 - d0)) -eq $wantDiamonds ] ||
    fail "half-stored: $unlocked unlocks pay $wantCoins coins and $wantDiamonds diamonds, the totals moved by $((c1 - c0)) and $((d1 - d0))"
  raised=$(($(q "SELECT SUM(UpdateLevel) FROM ShopItems;") - levels0))
  upgrades=$(grep -c "stored the upgrade of" "$work/run.log")
  [ "$raised" -ge "$upgrades" ] && [ "$raised" -le $((upgrades + 1)) ] ||
    fail "$upgrades upgrades were stored, the item levels rose by $raised"
done
echo "killtest: $kills kills ($midRun in the middle of a run of ${window} ms, $midWrite inside a write), seed $seed: 0 lost or half-stored writes, database and settings sound after every kill"
[ -z "${KILL_DIR:-}" ] && rm -rf "$work"
exit 0
