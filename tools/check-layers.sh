#!/usr/bin/env bash
# Checks that includes point down the layers: app -> scenes and game folders -> engine ->
# backend interfaces. The engine core (engine/ outside engine/backend/) includes only the
# engine core; a backend never includes the game or the app; the game never includes a
# backend or the app. A header of a game folder (scenes/ aside) includes only the engine and
# its own folder: the components of other folders are forward-declared there and reached
# through their `instance` in the source files, so the calls into play/, the hub, and the
# few calls back out of it never make a circle of headers (play/README.md). Inside scenes/,
# the small per-frame parts (scenes/parts/) include only the engine, the game folders and
# other parts; the shared makers (scenes/kit/) add the parts and the kit; the scene builders
# at the top of scenes/ may include everything below them. A path with
# ".." counts as a violation anywhere in those layers, since it would get past the build's
# include roots.
#
#   check-layers.sh [ROOT]     checks the tree at ROOT (default: this repository)
#   check-layers.sh --self-test  checks that every kind of violation is caught
set -u

game_folders="data play sharks hero boats environment menu story services scenes"
game_re="^($(echo "$game_folders" | tr ' ' '|'))/"

# Prints one line per violating include under $1; returns 1 when there is any.
check() {
  local root="$1" found=0 file rel layer folder line num path why
  while IFS= read -r file; do
    rel="${file#"$root"/}"
    case "$rel" in
      engine/backend/*) layer=backend ;;
      engine/*) layer=core ;;
      *) layer=game ;;
    esac
    folder="${rel%%/*}"
    while IFS= read -r line; do
      num="${line%%:*}"
      [[ "$line" =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
      path="${BASH_REMATCH[1]}"
      why=""
      if [[ "$path" == *..* ]]; then
        why="a relative path past the include roots"
      elif [[ "$layer" == core && "$path" == engine/backend/* ]]; then
        why="the engine core includes a backend"
      elif [[ "$layer" == core && ( "$path" =~ $game_re || "$path" == app/* ) ]]; then
        why="the engine core includes game code"
      elif [[ "$layer" == backend && ( "$path" =~ $game_re || "$path" == app/* ) ]]; then
        why="a backend includes game code"
      elif [[ "$layer" == game && "$path" == engine/backend/* ]]; then
        why="game code includes a backend"
      elif [[ "$layer" == game && "$path" == app/* ]]; then
        why="game code includes the app"
      elif [[ "$rel" == scenes/parts/* && "$path" == scenes/* && "$path" != scenes/parts/* ]]; then
        why="a scene part includes a maker or a builder"
      elif [[ "$rel" == scenes/kit/* && "$path" == scenes/* && "$path" != scenes/parts/* &&
              "$path" != scenes/kit/* ]]; then
        why="a scene maker includes a builder"
      elif [[ "$layer" == game && "$rel" == *.h && "$folder" != scenes && "$path" =~ $game_re &&
              "${path%%/*}" != "$folder" ]]; then
        why="a game header includes another folder's header (declare the class instead)"
      fi
      if [[ -n "$why" ]]; then
        echo "$rel:$num: $why: $path"
        found=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
  done < <(cd "$root" && for d in engine $game_folders; do
             [ -d "$d" ] && find "$root/$d" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inl' \)
           done | sort)
  return $found
}

self_test() {
  local tmp status=0 out
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  write() { mkdir -p "$(dirname "$tmp/$1")"; printf '%s\n' "$2" >"$tmp/$1"; }
  # Allowed: each layer including itself and the layers below it.
  write engine/scene.cpp '#include "engine/scene.h"'
  write engine/fpskit/Gun.cpp '#include "engine/fpskit/Gun.h"'
  write engine/backend/sdl/Renderer.cpp $'#include "engine/backend/sdl/Renderer.h"\n#include "engine/render.h"'
  write play/GameManager.cpp $'#include "play/GameManager.h"\n#include "data/ConnectDBTest.h"\n#include "engine/scene.h"'
  write scenes/Menu.cpp '#include "menu/MainUI.h"'
  write scenes/Menu.h '#include "menu/MainUI.h"'
  write hero/PlayerController.cpp '#include "play/GameManager.h"'
  write hero/PlayerController.h '#include "hero/Hero.h"'
  write scenes/parts/Fade.cpp $'#include "scenes/parts/Slide.h"\n#include "menu/MainUI.h"\n#include "engine/ui.h"'
  write scenes/kit/UiKit.cpp $'#include "scenes/kit/Sprites.h"\n#include "scenes/parts/Fade.h"'
  write scenes/Builder.cpp $'#include "scenes/kit/UiKit.h"\n#include "scenes/parts/Fade.h"\n#include "scenes/Other.h"'
  out="$(check "$tmp")" || { echo "self-test: a clean tree was refused:"; echo "$out"; status=1; }
  # One violation of each kind.
  write engine/time.cpp '#include "play/GameManager.h"'
  write engine/ui.h '  #  include <engine/backend/sdl/SdlBackend.h>'
  write engine/fpskit/Look.cpp '#include "../../hero/Hero.h"'
  write engine/input.cpp '#include "app/App.h"'
  write engine/backend/sdl/Mixer.cpp '#include "sharks/SharkMoving.h"'
  write hero/Hero.cpp '#include "engine/backend/headless/HeadlessBackend.h"'
  write story/Story.h '#include "app/Script.h"'
  write menu/Store.cpp '#include "../engine/backend/sdl/SdlBackend.h"'
  write sharks/Radar.h '#include "play/GameUI.h"'
  write scenes/parts/Hint.cpp '#include "scenes/kit/UiKit.h"'
  write scenes/kit/Strip.h '#include "scenes/MenuStory.h"'
  out="$(check "$tmp")" && { echo "self-test: violations passed"; status=1; }
  for expect in "engine/time.cpp:1: the engine core includes game code" \
    "engine/ui.h:1: the engine core includes a backend" \
    "engine/fpskit/Look.cpp:1: a relative path" \
    "engine/input.cpp:1: the engine core includes game code" \
    "engine/backend/sdl/Mixer.cpp:1: a backend includes game code" \
    "hero/Hero.cpp:1: game code includes a backend" \
    "story/Story.h:1: game code includes the app" \
    "menu/Store.cpp:1: a relative path" \
    "sharks/Radar.h:1: a game header includes another folder's header" \
    "scenes/parts/Hint.cpp:1: a scene part includes a maker or a builder" \
    "scenes/kit/Strip.h:1: a scene maker includes a builder"; do
    grep -qF "$expect" <<<"$out" || { echo "self-test: not reported: $expect"; status=1; }
  done
  if [ "$(grep -c . <<<"$out")" -ne 11 ]; then
    echo "self-test: expected the 11 violations only, got:"
    echo "$out"
    status=1
  fi
  [ $status -eq 0 ] && echo "self-test: every kind of violation is reported"
  return $status
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit $?
fi
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
if check "$root"; then
  echo "layers: every include points down"
else
  echo "layers: includes above point the wrong way (see tools/check-layers.sh)"
  exit 1
fi
