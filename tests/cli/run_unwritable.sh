#!/usr/bin/env bash
# run_unwritable.sh BIN_DIR - ./run in a checkout it cannot write: a copy of the
# source tree whose build/bin holds BIN_DIR's programs, run by a user who may
# not write it (as root: nobody, through setpriv; otherwise its owner, with
# the tree made read-only). Each command gives what BIN_DIR's program gives,
# its status included, with one line before the program's own standard error
# saying the build was not checked, with build.lock absent and with one the
# owner left; a program that is not built fails in one line; a build lock that
# the owner holds is waited for. Skipped (77) as root without setpriv.
set -uo pipefail
bin=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "run_unwritable: skipped: no setpriv to run as nobody"; exit 77; }
  as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_other=()
fi
scratch=$(mktemp -d)
tree=$scratch/tree
# The owner may write again, so that the scratch folder can be removed.
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$tree"
tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./*.log' \
    --exclude=./build.lock -cf - . | tar -C "$tree" -xf - || exit 1
mkdir "$tree/build"
cp -a "$bin" "$tree/build/bin" || exit 1
rm "$tree/build/bin/korvel-drawseq"
# Readable by the other user whatever the umask the checkout was made under.
chmod -R a+rX "$tree"
lock_out() {  # makes the tree unwritable to the user the commands run as
  [ "$(id -u)" = 0 ] || chmod -R a-w "$tree"
}
lock_out
printf 'OUTPUT :customers: 250 :mean_wait: 2.7226\nnoise\nOUTPUT :customers: 500 :mean_wait: 2.3280\n' \
  >"$scratch/log.txt"
printf '1 2\n3\n' >"$scratch/bad.txt"
passed=0
failed=0

# check NAME PROGRAM ARGS... - runs ./run PROGRAM ARGS in the tree as the other
# user, and BIN_DIR's PROGRAM with the same words and input; standard input is
# $input. Standard output and the status must be the same, and standard error
# the one line, then the program's own.
check() {
  local name=$1 program=$2 problem=
  shift
  (cd "$tree" && "${as_other[@]}" timeout 60 ./run "$@" <"$input" >"$scratch/out" 2>"$scratch/err")
  local status=$?
  "$bin/$program" "${@:2}" <"$input" >"$scratch/out.expected" 2>"$scratch/err.expected"
  local expected=$?
  { echo "run: $tree cannot be written: build/bin/$program runs as built, the build not checked"
    cat "$scratch/err.expected"; } >"$scratch/err.wanted"
  [ "$status" = "$expected" ] || problem="status $status, not $expected"
  cmp -s "$scratch/out" "$scratch/out.expected" || problem="$problem; stdout: $(head -c 300 "$scratch/out")"
  cmp -s "$scratch/err" "$scratch/err.wanted" || problem="$problem; stderr: $(head -c 2000 "$scratch/err")"
  report "$name" "$problem"
}
report() {
  if [ -n "$2" ]; then
    echo "FAIL $1: $2" >&2
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

input=/dev/null
check "a trace generator, no build.lock" gsl-drawseq -N 3 - e 4.5 123
check "a seeding tool" trace-seed gsl-drawseq t.dat 7
input=$scratch/log.txt
check "the extractor's second name, standard input passed" yieldrow
input=$scratch/bad.txt
check "a failing program's status and message pass through" fieldprobe d d

# A lock the owner left behind (a root ./run makes it 0644) changes nothing.
chmod -R u+w "$tree"
: >"$tree/build.lock"
chmod 644 "$tree/build.lock"
lock_out
input=/dev/null
check "a trace generator, build.lock the owner's" gsl-drawseq -N 3 - e 4.5 123

# A program that is not built cannot be built here.
(cd "$tree" && "${as_other[@]}" ./run korvel-drawseq -N 3 - e 1 5 </dev/null >"$scratch/out" 2>"$scratch/err")
status=$?
wanted="run: $tree cannot be written, and build/bin/korvel-drawseq is not built"
problem=
[ "$status" = 1 ] || problem="status $status, not 1"
[ -s "$scratch/out" ] && problem="$problem; stdout: $(head -c 300 "$scratch/out")"
[ "$(cat "$scratch/err")" = "$wanted" ] || problem="$problem; stderr: $(head -c 2000 "$scratch/err")"
report "a program that is not built" "$problem"

# A build the owner runs holds build.lock: the program starts when it ends.
# While the lock is held, nothing has been written yet.
exec 8<"$tree/build.lock"
flock 8
(cd "$tree" && "${as_other[@]}" timeout 60 ./run trace-seed gsl-drawseq t.dat 7 \
  </dev/null >"$scratch/out" 2>"$scratch/err") &
waiting=$!
sleep 1
problem=
[ -s "$scratch/out" ] && problem="ran while the lock was held"
flock -u 8
exec 8<&-
wait "$waiting"
[ "$(cat "$scratch/out")" = "$("$bin/trace-seed" gsl-drawseq t.dat 7)" ] ||
  problem="$problem; stdout after the lock: $(head -c 300 "$scratch/out")"
report "a build under way is waited for" "$problem"

echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
