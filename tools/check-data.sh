#!/usr/bin/env bash
# Checks what a run of the game left in a data directory, the way the soak and kill runs do
# after every run:
#   - the game database passes PRAGMA integrity_check;
#   - the totals lie within 0..999999999 and every scene's unlocked level within 0..21;
#   - every item's id is its code followed by its upgrade level, which lies within 0..3
#     (the two columns are written together);
#   - every settings line is a short ASCII word, a tab and an integer, and the store kept no
#     ".bad" copy of a damaged file;
#   - in a state snapshot, when one is given, lives are not below 0.
#
#   check-data.sh DATA_DIR [SNAPSHOT]
# Prints one line per violation; exit 1 when there is any.
set -u
dir="$1"
snapshot="${2:-}"
bad=0
say() {
  echo "check-data: $dir: $*" >&2
  bad=1
}

db="$dir/Velmorra"
if [ -e "$db" ]; then
  sql() { sqlite3 -batch -noheader "file:$db?mode=ro" "$1" 2>&1; }
  verdict="$(sql "PRAGMA integrity_check;")"
  [ "$verdict" = "ok" ] || say "integrity_check: $verdict"
  out="$(sql "SELECT TotalCoins, TotalDiamonds FROM Store WHERE NOT (typeof(TotalCoins)='integer' AND
              typeof(TotalDiamonds)='integer' AND TotalCoins BETWEEN 0 AND 999999999 AND
              TotalDiamonds BETWEEN 0 AND 999999999);")"
  [ -z "$out" ] || say "totals out of range: $out"
  out="$(sql "SELECT Scene, Level FROM MainTable WHERE NOT (typeof(Level)='integer' AND Level BETWEEN 0 AND 21);")"
  [ -z "$out" ] || say "unlocked levels out of range: $out"
  out="$(sql "SELECT Item, UpdateLevel, ItemId FROM ShopItems WHERE NOT (UpdateLevel BETWEEN 0 AND 3 AND
              ItemId = (CASE Item WHEN 'Gun' THEN 'G' WHEN 'Time' THEN 'T' WHEN 'Boat' THEN 'B'
                        WHEN 'Arrow' THEN 'AR' WHEN 'Spear' THEN 'SP' END) || UpdateLevel);")"
  [ -z "$out" ] || say "half-stored item upgrades: $out"
  [ "$(sql "SELECT COUNT(*) FROM Store;")" = "1" ] || say "the Store table does not hold exactly one row"
fi

settings="$dir/settings.txt"
if [ -e "$settings" ]; then
  out="$(LC_ALL=C grep -n -v -E $'^[A-Za-z0-9_.-]{1,64}\t-?[0-9]{1,10}$' "$settings" | head -3)"
  [ -z "$out" ] || say "settings lines that do not parse: $out"
  [ -z "$(tail -c1 "$settings")" ] || say "settings file cut off in the middle of a line"
fi
[ ! -e "$settings.bad" ] || say "the settings store found a damaged file (see $settings.bad)"

if [ -n "$snapshot" ] && [ -e "$snapshot" ]; then
  out="$(grep -E '"totalLifes": -[0-9]+' "$snapshot")"
  [ -z "$out" ] || say "lives below 0 in $snapshot: $out"
fi
exit $bad
