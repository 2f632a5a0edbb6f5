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
# A staged shark is held where it is put; the splash a pooled shark makes as it first comes
# on settles before the picture.
settle="frames 100"
kinds=(blue black white)

# --- the menu
shot menu-home 0 "Story=1" "frames 40"
shot menu-worlds 0 "Story=1" "frames 20;tap PlayButton;frames 40"
shot menu-levels 0 "Story=1" "frames 20;tap PlayButton;frames 30;tap Scene1Button;frames 40"
shot menu-store 0 "Story=1" "frames 20;tap StoreButton;frames 40"
shot menu-settings 0 "Story=1" "frames 20;tap SettingsButton;frames 30"
shot menu-exit 0 "Story=1" "frames 20;tap ExitButton;frames 30"
shot menu-coin-offer 0 "Story=1" "frames 20;tap TotalConsShow/TotalCoins/PlusButton;frames 30"

# --- the story's shore: the boat at the pier, and the hero running up the beach at its end
shot story-pier 0 "Story=0" "frames 100"
shot story-beach-run 0 "Story=0" "frames 2100"

# --- each of the nine gameplay scenes in the boat view (three weapons, three environments)
for scene in 1 2 3 4 5 6 7 8 9; do
  shot "boat-scene$scene" "$scene" "$play" "$start;frames 120"
done

# --- the sky, light and sea of each time of day (the level's own is the morning) in each
# environment: early morning, evening, night, night rain
climates=(0:early-morning 3:evening 4:night 5:night-rain)
for scene in 1 2 3; do
  for c in "${climates[@]}"; do
    shot "climate-scene$scene-${c#*:}" "$scene" "$play" "$start;call WeatherManager.initializeEffects ${c%%:*};frames 100"
  done
done

# --- the heads-up display, effects and shots
shot hud-target-popup 1 "$play" "frames 40"
shot boat-view-wake 1 "$play" "$start;frames 150"
shot boat-splash 1 "$play" "$start;frames 60;call ShotStage.splash 22;frames 14"
shot sniper-blood 1 "$play" "$aim;call ShotStage.blood 9;frames 50"
# Looking down a little (a drag), a shark where the crosshair meets the water, about 40 m off.
lookdown="touch down 1 600 400;frames 2;touch move 1 600 370;frames 2;touch move 1 600 370;frames 2;touch up 1 600 370;frames 10"
shot bullet-camera 1 "$play" "$aim;$lookdown;call ShotStage.sharkInSight 0;$settle;tap FireButton;frames 60"
shot kill-with-blood 1 "$play" "$aim;$lookdown;call ShotStage.sharkInSight 0;$settle;tap FireButton;frames 200"
shot kill-dying-roll 1 "$play" "$aim;$lookdown;call ShotStage.sharkInSight 0;$settle;tap FireButton;frames 280"

# --- each shark kind at about 10, 40 and 100 m in the sniper view
# (through the scope for the far ones, as a player would look: ZOOM and the knob's step)
zoom_at() { case "$1" in 10) echo "frames 1" ;; 40) echo "tap ZoomButton;frames 5;set Gun.zoomIndex 2" ;; *) echo "tap ZoomButton;frames 5;set Gun.zoomIndex 5" ;; esac; }
for k in 0 1 2; do
  for d in 10 40 100; do
    # (the near one a little left, clear of the rifle)
    place="call ShotStage.shark $k $d"
    [ "$d" = 10 ] && place="call ShotStage.sharkPose $k 10 -0.15 -20 -2.5"
    shot "sniper-${kinds[$k]}-${d}m" 1 "$play" "$aim;$place;$(zoom_at $d);$settle"
  done
done

# --- the spear (world 2) and the bow (world 3) in the first-person view: a blue shark near,
# then one at 40 m through the zoom
for w in 2:spear 3:bow; do
  n="${w%%:*}"
  weapon="Story=1 PLS=$n Help=1"
  shot "sniper-${w#*:}" "$((3 * (n - 1) + 1))" "$weapon" "$aim;call ShotStage.sharkPose 0 10 -0.15 -20 -2.5;$settle"
  shot "sniper-${w#*:}-zoom-40m" "$((3 * (n - 1) + 1))" "$weapon" "$aim;call ShotStage.shark 0 40;$(zoom_at 40);$settle"
done

# --- each shark kind close up out of the water, from the side and from the front
for k in 0 1 2; do
  shot "model-${kinds[$k]}-side" 1 "$play" "$aim;call ShotStage.sharkPose $k 8 1.8 0 -1.6;$settle"
  shot "model-${kinds[$k]}-front" 1 "$play" "$aim;call ShotStage.sharkPose $k 8 2.2 55 -1.6;$settle"
done

# --- each attack: the black shark's leap onto the boat, the white shark's ram and snatch
shot attack-black-leap 1 "$play" "$start;frames 10;call ShotStage.hunter 1 30;frames 140"
shot attack-black-bite 1 "$play" "$start;frames 10;call ShotStage.hunter 1 30;frames 180"
shot attack-white-ram 1 "$play" "$start;frames 10;call ShotStage.hunter 2 30;frames 140"
shot attack-white-eat 1 "$play" "$start;frames 10;call ShotStage.hunter 2 30;frames 220"

# --- every end panel and offer
shot panel-pause 1 "$play" "$start;frames 30;tap PauseButton;frames 30"
shot panel-inplay-store 1 "$play" "$start;frames 30;tap PauseButton;frames 20;tap StoreButton;frames 30"
shot panel-completed 1 "$play" "$start;frames 30;call GameUI.showLevelCompleted;frames 60"
shot panel-game-over 1 "$play" "$start;frames 30;call GameUI.showGameOver;frames 60"
shot offer-lives 1 "$play" "$start;frames 30;call GameUI.showLifeContinueGame;frames 40"
shot offer-time 1 "$play" "$start;frames 30;call GameUI.showTimeContinueGame;frames 40"
shot offer-shark 1 "$play" "$start;frames 10;call ShotStage.hunter 1 30;frames 300"

run_one() {
  local i="$1" size="$2" slot="$3"
  local name="${names[$i]}-$size" data="$work/data-$i-$size"
  mkdir -p "$data"
  tr ';' '\n' <<<"${scripts[$i]}" >"$work/$name.txt"
  local args=()
  for s in ${sets[$i]}; do args+=(--set "$s"); done
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -n "$((first_display + slot))" \
    -s "-screen 0 ${size}x24" "$bin" --data-dir "$data" --seed 7 --fps 60 --scene "${scenes[$i]}" "${args[@]}" \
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
