#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what .clang-format makes of it, and prints
# the files and the command that formats them.
#
#   check-format.sh [ROOT]
set -u
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "format: clang-format is not installed"; exit 1; }
mapfile -t files < <(find app bench boats data engine environment fuzz hero menu play scenes services \
                       sharks story tests tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format: not formatted: %s\n' "${bad[@]}"
  echo "format: fix with: make format   (or: clang-format -i ${bad[*]})"
  exit 1
fi
echo "format: ${#files[@]} files formatted"
