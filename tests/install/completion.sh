#!/usr/bin/env bash
# completion.sh BASH_COMPLETION PREFIX - loads bash-completion from its main
# script BASH_COMPLETION with PREFIX/share as its only data folder, has it load
# each command's completion from where the install put it, then drives the
# completion functions the way bash calls them (COMP_WORDS, COMP_CWORD,
# COMP_LINE, COMP_POINT; the command, the current and the previous word as
# arguments) and compares COMPREPLY with the table below, in a scratch folder
# holding a.dat, b.txt and the folder sub.
set -uo pipefail
bash_completion=$1 prefix=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && touch a.dat b.txt && mkdir sub || exit 1

export XDG_DATA_DIRS=$prefix/share BASH_COMPLETION_USER_DIR=$scratch/none
# shellcheck source=/dev/null
. "$bash_completion" || { echo "completion: $bash_completion does not load"; exit 1; }
status=0

# What bash does for a command without a completion: the default (-D) one,
# bash-completion's loader, which sources the command's file and asks again.
loader=$(complete -p -D 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
[ -n "$loader" ] || { echo "completion: bash-completion set no default completion"; exit 1; }
for pair in gsl-drawseq:_drawseq korvel-drawseq:_drawseq yieldsift:_yieldsift \
            yieldrow:_yieldsift fieldprobe:_fieldprobe; do
  command=${pair%%:*} function=${pair#*:}
  "$loader" "$command" "" "$command"
  if [[ "$(complete -p "$command" 2>/dev/null)" != "complete -F $function $command" ]]; then
    echo "completion: $command: not loaded from $prefix/share/bash-completion/completions" \
         "($(complete -p "$command" 2>&1))"
    status=1
  fi
done

# WORDS BEFORE THE CURRENT ONE | CURRENT WORD | REPLIES, sorted as in the C locale
cases=$(cat <<'TABLE'
gsl-drawseq                  |       | - a.dat b.txt sub
gsl-drawseq                  | a     | a.dat
gsl-drawseq                  | -     | - -N -d -h -x
gsl-drawseq                  | -h    | -h
gsl-drawseq -x -N 10         | b     | b.txt
gsl-drawseq -N5              | s     | sub
gsl-drawseq -N               |       |
gsl-drawseq -x -N            | 1     |
gsl-drawseq -xN              |       |
gsl-drawseq -d               |       |
gsl-drawseq -x -d 20000      | b     | b.txt
gsl-drawseq -d20000          | s     | sub
gsl-drawseq --               | -     | -
gsl-drawseq -- -             | -     |
gsl-drawseq -                |       | B G P Q a c e g h l n p r t u w
gsl-drawseq -                | P     | P P/b P/t
korvel-drawseq -             | c     | c c/b c/t
gsl-drawseq -                | e     | e e/b e/t
gsl-drawseq a.dat            | Q/    | Q/b Q/t
gsl-drawseq a.dat            | B/b   | B/b
gsl-drawseq a.dat            | x     |
gsl-drawseq a.dat            | -     | -N -d -h -x
gsl-drawseq -N 10 out.dat -x | r     | r r/b r/t
gsl-drawseq -- -             | u     | u u/b u/t
gsl-drawseq - e              |       |
gsl-drawseq - e 4.5          |       |
gsl-drawseq - u 1 2          |       |
korvel-drawseq               | -     | - -N -d -h -x
korvel-drawseq -x -N 3 -     | G     | G G/b G/t
yieldsift                    | -     | -L -Z -h
yieldsift                    |       |
yieldsift -Z                 |       |
yieldsift -LZ                |       |
yieldsift -Z 100             | -     | -L -Z -h
yieldrow                     | -     | -L -Z -h
yieldrow -L                  | -Z    | -Z
fieldprobe                   |       | '*' N U d n u
fieldprobe                   | -     | --help -h
fieldprobe                   | u     | u
fieldprobe d                 | -     |
fieldprobe d                 | '     | '*'
fieldprobe F14 U             |       | '*' N U d n u
fieldprobe F14               | f3    |
fieldprobe F14               | S     |
TABLE
)

trim() { local text=$1; text=${text#"${text%%[! ]*}"}; printf '%s' "${text%"${text##*[! ]}"}"; }
while IFS='|' read -r before cur replies; do
  read -ra words <<<"$before"
  cur=$(trim "$cur") replies=$(trim "$replies")
  COMP_WORDS=("${words[@]}" "$cur")
  COMP_CWORD=${#words[@]}
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  function=$(complete -p "${words[0]}" 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  [ -n "$function" ] && "$function" "${words[0]}" "$cur" "${words[${#words[@]} - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  got=$(trim "$got")
  if [ "$got" != "$replies" ]; then
    echo "completion: '${COMP_LINE}': expected '$replies', got '$got'"
    status=1
  fi
done <<<"$cases"
((status == 0)) && echo "completion: $(wc -l <<<"$cases") command lines complete as expected"
exit $status
