#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; does nothing when all are present.
set -euo pipefail
pkgs=(libsqlite3-dev libsdl2-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev
      libcurl4-openssl-dev libzip-dev libstb-dev fonts-dejavu-core libcli11-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth
      cmake ninja-build g++ pkg-config libgl1-mesa-dri libegl-mesa0 libglx-mesa0 sqlite3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
