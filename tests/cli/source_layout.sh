#!/usr/bin/env bash
# source_layout.sh SOURCE_DIR - every C and C++ source that git tracks is laid
# out as .clang-format says: clang-format changes none of them; and every shell
# file that git tracks (named *.sh, or whose first line starts bash or sh)
# passes shellcheck -S warning. Names the files that fail. Skipped (77) outside
# a git checkout.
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

mapfile -d '' tracked < <(git ls-files -z)
shells=()
for file in "${tracked[@]}"; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  case $file in
  *.sh) shells+=("$file") ;;
  *)
    first=
    IFS= read -r first <"$file" 2>/dev/null
    [[ $first =~ ^#!.*[/\ ](ba)?sh([[:space:]]|$) ]] && shells+=("$file")
    ;;
  esac
done
if [ ${#shells[@]} -gt 0 ] && ! shellcheck -S warning "${shells[@]}" >&2; then
  echo "shell files with shellcheck's warnings above (shellcheck -S warning FILE)" >&2
  fail=1
fi
exit $fail
