#!/usr/bin/env bash
# source_layout.sh SOURCE_DIR - every C and C++ source that git tracks is laid
# out as .clang-format says: clang-format changes none of them. Names the ones
# it would change. Skipped (77) outside a git checkout.
set -uo pipefail
cd "$1" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
mapfile -d '' sources < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
fail=0
for source in "${sources[@]}"; do
  if ! clang-format --dry-run --Werror "$source" >/dev/null 2>&1; then
    echo "$source: not laid out as .clang-format says (clang-format -i $source)" >&2
    fail=1
  fi
done
exit $fail
