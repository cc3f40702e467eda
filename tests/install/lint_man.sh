#!/usr/bin/env bash
# lint_man.sh MANDOC MANDIR - lints every page of MANDIR with the mandoc program
# MANDOC. Warnings, errors and unsupported requests fail; style notes do not,
# since some of them depend on the pages installed on this machine
# ("referenced manual not found").
# The pages are read from a man1 folder, as installed, so that an alias page
# made of ".so man1/NAME.1" is linted through the page it sources; mandoc's
# warning that .so itself is fragile is the one expected for such a page.
set -euo pipefail
mandoc=$1
mandir=$(cd "$2" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
ln -s "$mandir" "$root/man1"
cd "$root"
status=0
pages=(man1/*.1)
for page in "${pages[@]}"; do
  allowed=
  if [ "$(wc -l <"$page")" -eq 1 ] && [[ "$(cat "$page")" == ".so man1/"*.1 ]]; then
    allowed="mandoc: $page:1:2: WARNING: .so is fragile, better use ln(1): $(cut -c2- "$page")"
  fi
  report=$("$mandoc" -T lint -W warning "$page" 2>&1) || true
  report=$(grep -vxF -e "$allowed" <<<"$report" || true)
  if [ -n "$report" ]; then
    printf '%s\n' "$report"
    status=1
  fi
done
((status == 0)) && echo "mandoc: ${#pages[@]} pages without warnings"
exit $status
