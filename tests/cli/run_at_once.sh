#!/usr/bin/env bash
# run_at_once.sh BIN_DIR - ./run as a newcomer first meets it: on a copy of the
# source tree with no build folder, several ./run started at once (pipelines of
# them among them, one of them endless and ended by head) must each give what
# the programs of BIN_DIR give, with nothing on standard error, and leave
# build/bin with every program and tool that BIN_DIR has; a build folder left
# half configured is configured again. A ./run that kept the build lock while
# its program ran would make the endless pipeline wait for ever: every command
# has a time limit.
set -uo pipefail
bin=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir "$tree"
tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./*.log' \
    --exclude=./build.lock -cf - . | tar -C "$tree" -xf - || exit 1
cd "$scratch" || exit 1
passed=0
failed=0
limit=600  # seconds: a fresh build, beside the other tests

printf 'OUTPUT :customers: 250 :mean_wait: 2.7226\nnoise\nOUTPUT :customers: 500 :mean_wait: 2.3280\n' >log.txt
# Each case: its name, the command in the tree, the same on BIN_DIR's programs.
names=() commands=() expected=()
add() { names+=("$1") commands+=("$2") expected+=("$3"); }
add "pipeline of two" "./run gsl-drawseq -N 2 - e 4.5 123 | ./run fieldprobe F14" \
    "gsl-drawseq -N 2 - e 4.5 123"
add "endless pipeline ended by head" \
    "./run gsl-drawseq -N 0 - e 4.5 123 | ./run fieldprobe F14 | head -n 3" \
    "gsl-drawseq -N 3 - e 4.5 123"
add "a trace generator alone" "./run korvel-drawseq -N 3 - u 0 1 5" "korvel-drawseq -N 3 - u 0 1 5"
add "the extractor's second name" "./run yieldrow <../log.txt" "yieldrow <log.txt"
add "a seeding tool" "./run replication-seeds korvel-drawseq 3" "replication-seeds korvel-drawseq 3"

pids=()
for i in "${!commands[@]}"; do
  (cd "$tree" && timeout "$limit" bash -c "${commands[$i]}" >"$scratch/out.$i" 2>"$scratch/err.$i"
   echo $? >"$scratch/status.$i") &
  pids+=($!)
done
wait "${pids[@]}"

for i in "${!commands[@]}"; do
  problem=
  status=$(cat "$scratch/status.$i")
  if [ "$status" = 124 ]; then
    problem="no end within $limit seconds"
  elif [ "$status" != 0 ]; then
    problem="status $status"
  fi
  if ! cmp -s "$scratch/out.$i" <(PATH=$bin:$PATH bash -c "${expected[$i]}"); then
    problem="$problem; standard output differs from ${expected[$i]}: $(head -c 300 "$scratch/out.$i")"
  fi
  [ -s "$scratch/err.$i" ] && problem="$problem; standard error: $(head -c 2000 "$scratch/err.$i")"
  if [ -n "$problem" ]; then
    echo "FAIL ${names[$i]} (${commands[$i]}): $problem" >&2
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done

# What the README's PATH line then finds.
if [ "$(ls "$tree/build/bin" 2>&1)" != "$(ls "$bin")" ]; then
  echo "FAIL build/bin after the first runs: $(ls "$tree/build/bin" 2>&1 | tr '\n' ' '), not $(ls "$bin" | tr '\n' ' ')" >&2
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

# A configure cut short leaves a cache and no build system: the next ./run
# configures again, still without the tests.
rm -rf "$tree/build"
mkdir "$tree/build"
echo "CMAKE_HOME_DIRECTORY:INTERNAL=$tree" >"$tree/build/CMakeCache.txt"
(cd "$tree" && timeout "$limit" ./run trace-seed gsl-drawseq t.dat 7 >"$scratch/out.cut" 2>"$scratch/err.cut")
status=$?
if [ "$status" != 0 ] || ! cmp -s "$scratch/out.cut" <("$bin/trace-seed" gsl-drawseq t.dat 7) ||
   [ -s "$scratch/err.cut" ] || ! grep -qx 'BUILD_TESTING:BOOL=OFF' "$tree/build/CMakeCache.txt"; then
  echo "FAIL a cache without a build system: status $status, $(head -c 2000 "$scratch/err.cut")" >&2
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
