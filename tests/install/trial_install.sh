#!/usr/bin/env bash
# trial_install.sh CMAKE BUILD PREFIX PROGRAM... [-- TOOL...] - installs BUILD
# with the cmake program CMAKE into a fresh PREFIX and checks what landed there:
# each PROGRAM in bin/ with its page in share/man/man1/ and its completion
# script in share/bash-completion/completions/, each TOOL in bin/ with its page
# and no completion, and, with yieldsift, yieldrow as the
# relative link "yieldsift", yieldrow.1 as a page that sources yieldsift.1 and
# a completion script of its own name. Nothing else.
set -euo pipefail
cmake=$1 build=$2 prefix=$3
shift 3
programs=() tools=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do programs+=("$1"); shift; done
[ $# -gt 0 ] && shift
tools=("$@")
set -- "${programs[@]}"

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected=()
for program in "$@"; do
  expected+=("bin/$program" "share/man/man1/$program.1"
             "share/bash-completion/completions/$program")
  [ "$program" = yieldsift ] &&
    expected+=(bin/yieldrow share/man/man1/yieldrow.1 share/bash-completion/completions/yieldrow)
done
for tool in "${tools[@]}"; do
  expected+=("bin/$tool" "share/man/man1/$tool.1")
done
status=0
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) \
             <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort); then
  echo "trial install: the files in $prefix differ from the expected ones (-expected +installed)"
  status=1
fi
for program in "$@" "${tools[@]}"; do
  [ -x "$prefix/bin/$program" ] || { echo "trial install: bin/$program is not executable"; status=1; }
done
if [[ " $* " == *" yieldsift "* ]]; then
  if [ ! -L "$prefix/bin/yieldrow" ] || [ "$(readlink "$prefix/bin/yieldrow")" != yieldsift ]; then
    echo "trial install: bin/yieldrow is not the relative link yieldsift"
    status=1
  fi
  if [ "$(cat "$prefix/share/man/man1/yieldrow.1")" != ".so man1/yieldsift.1" ]; then
    echo "trial install: yieldrow.1 does not source man1/yieldsift.1"
    status=1
  fi
fi
((status == 0)) && echo "trial install: $# programs and ${#tools[@]} tools installed in $prefix"
exit $status
