#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the sources of a build's compilation
# database; any finding fails.
#
#   .ci/tidy.sh BUILD_DIR JOBS [BASE]
#
# With BASE (a git revision), only the sources changed since BASE are read,
# and those that include a header changed since BASE.
set -euo pipefail
build=${1:?usage: .ci/tidy.sh BUILD_DIR JOBS [BASE]}
jobs=${2:-2}
base=${3:-}
root=$(pwd)

mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  sort -u | grep -v "^$root/build")
if [ -n "$base" ]; then
  mapfile -t changed < <(git diff --name-only "$base" -- '*.cpp' '*.h')
  selected=()
  for file in "${files[@]}"; do
    relative=${file#"$root"/}
    for change in "${changed[@]}"; do
      if [ "$relative" = "$change" ] ||
         { [[ $change == *.h ]] && grep -q "#include \"\(.*/\)\{0,1\}$(basename "$change")\"" "$file"; }; then
        selected+=("$file")
        break
      fi
    done
  done
  files=(${selected[@]+"${selected[@]}"})
  echo "clang-tidy over the ${#files[@]} sources changed since $base (or including a changed header)"
else
  echo "clang-tidy over ${#files[@]} sources"
fi
[ ${#files[@]} -eq 0 ] && { echo "nothing to check"; exit 0; }
# The database comes from g++; its warning flags unknown to clang are ignored.
printf '%s\n' "${files[@]}" |
  xargs -P"$jobs" -n4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "clang-tidy found nothing."
