#!/usr/bin/env bash
# The picture gallery: scripted window runs of the game (sharkhunt_shots, the game with a
# stage for putting sharks and effects in front of the camera) at 1280x720 and 2400x1080,
# written to OUT (default build/shots) with an index.html contact sheet.
#   tools/shots.sh BUILD_DIR [OUT] [SIZES] [FILTER]
# SIZES is a space-separated list of WxH; FILTER a grep pattern on the picture names.
set -u
build="${1:-build}"
out="${2:-$build/shots}"
sizes="${3:-1280x720 2400x1080}"
filter="${4:-.}"
bin="$build/bin/sharkhunt_shots"
[ -x "$bin" ] || { echo "shots: $bin is missing (make build)" >&2; exit 1; }
mkdir -p "$out"
jobs_max="${SHOTS_JOBS:-4}"
# Each run gets a virtual display of its own: windows side by side on one display take the
# focus from each other, and a game that loses the focus pauses.
command -v xvfb-run >/dev/null || { echo "shots: xvfb-run is missing (tools/install-deps.sh)" >&2; exit 1; }
first_display=$((300 + ($$ % 200) * 20))

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME SCENE "SETTINGS" "SCRIPT"  (script lines separated by ';')
declare -a names=() scenes=() sets=() scripts=()
shot() { names+=("$1"); scenes+=("$2"); sets+=("$3"); scripts+=("$4"); }

play="Story=1 PLS=1 Help=1"
start="frames 20;tap StartButton;frames 20"
aim="$start;tap SniperButton;frames 40"

# --- the boat view, the HUD and effects
shot hud-target-popup 1 "$play" "frames 40"
shot boat-view-wake 1 "$play" "$start;frames 150"
shot boat-splash 1 "$play" "$start;frames 60;call ShotStage.splash 22;frames 14"
shot sniper-blood 1 "$play" "$aim;call ShotStage.blood 9;frames 50"

# --- each shark kind at about 10, 40 and 100 m in the sniper view
kinds=(blue black white)
for k in 0 1 2; do
  for d in 10 40 100; do
    shot "sniper-${kinds[$k]}-${d}m" 1 "$play" "$aim;call ShotStage.shark $k $d;frames 30"
  done
done

# --- each shark kind close up out of the water, from the side and from below the front
for k in 0 1 2; do
  shot "model-${kinds[$k]}-side" 1 "$play" "$aim;call ShotStage.sharkPose $k 8 1.8 0 -1.6;frames 30"
  shot "model-${kinds[$k]}-front" 1 "$play" "$aim;call ShotStage.sharkPose $k 8 2.2 55 -1.6;frames 30"
done

# --- the menu
shot menu-home 0 "Story=1" "frames 40"
shot menu-store 0 "Story=1" "frames 20;tap StoreButton;frames 40"

run_one() {
  local i="$1" size="$2" slot="$3"
  local name="${names[$i]}-$size" data="$work/data-$i-$size"
  mkdir -p "$data"
  tr ';' '\n' <<<"${scripts[$i]}" >"$work/$name.txt"
  local args=()
  for s in ${sets[$i]}; do args+=(--set "$s"); done
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -n "$((first_display + slot))" \
    -s "-screen 0 ${size}x24" "$bin" --data-dir "$data" --seed 7 --scene "${scenes[$i]}" "${args[@]}" \
    --window "$size" --script "$work/$name.txt" --screenshot "$out/$name.png" --log-level warn \
    >"$work/$name.log" 2>&1 || { echo "shots: $name failed:"; cat "$work/$name.log"; }
}

count=0
for size in $sizes; do
  for i in "${!names[@]}"; do
    grep -q -e "$filter" <<<"${names[$i]}" || continue
    run_one "$i" "$size" "$((count % 16))" &
    count=$((count + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
  done
done
wait

# The contact sheet: one row a picture name, one column a size.
{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>Shark Hunt gallery</title>'
  echo '<style>body{background:#1b2330;color:#eee;font:14px sans-serif}td{vertical-align:top;padding:6px}'
  echo 'img{width:480px;border:1px solid #445}</style></head><body><h1>Shark Hunt gallery</h1><table>'
  for i in "${!names[@]}"; do
    grep -q -e "$filter" <<<"${names[$i]}" || continue
    echo "<tr><td>${names[$i]}</td>"
    for size in $sizes; do
      f="${names[$i]}-$size.png"
      [ -f "$out/$f" ] && echo "<td><a href=\"$f\"><img src=\"$f\" alt=\"${names[$i]} $size\"></a><br>$size</td>"
    done
    echo "</tr>"
  done
  echo '</table></body></html>'
} >"$out/index.html"
made=$(ls "$out"/*.png 2>/dev/null | wc -l)
echo "shots: $made pictures in $out (index.html)"
