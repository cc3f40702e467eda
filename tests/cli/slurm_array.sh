#!/usr/bin/env bash
# slurm_array.sh BIN_DIR - examples/cluster on a real one-node Slurm cluster,
# tools/slurm-sandbox's: the queue example's replications as an array job of
# blocks, submitted from a folder outside the tree with the tasks' output sent
# to a folder of the test's, collected, against the same replications run with
# xargs -P by examples/queue/replicate. Both give the same rows, byte for byte
# (a fixed BASE), and the interval covers the exact mean wait 4. A task past
# the last block fails with its message. A second array, whose replication 2
# fails inside a block, leaves rows 1 and 3 but no row 2, and the collect step
# names it. When the sandbox stops, none of its daemons runs and nothing of it
# is left outside its folder.
# As root it runs or fails; without root it is skipped (status 77), since
# slurmd starts job steps as their user only as root.
set -uo pipefail
export PATH=$PATH:/usr/sbin:/sbin
bin=$(cd "$1" && pwd)
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sandbox=$tree/tools/slurm-sandbox
replications=20 block=6 customers=20000 base=2027

fail() {
  echo "slurm_array: $*" >&2
  exit 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "slurm_array: skipped: a one-node cluster needs root, whose slurmd starts the job steps"
  exit 77
fi

# Nothing of the caller's Slurm settings reaches the clients.
while read -r name; do unset "$name"; done < <(compgen -e | grep '^SLURM_')

scratch=$(mktemp -d /tmp/slurm-array.XXXXXX)
cluster=$scratch/cluster passed=0 started=0

# Stops the sandbox; on failure shows its logs and the tasks' output first.
cleanup() {
  if [ "$passed" = 0 ]; then
    for log in "$cluster"/log/*.log "$scratch"/out/*; do
      [ -f "$log" ] && { echo "== $log" >&2; tail -n 30 "$log" >&2; }
    done
  fi
  [ "$started" = 1 ] && "$sandbox" stop "$cluster"
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$scratch"/{out,submit,rows-slurm,rows-xargs,rows-failing,failing-bin}
# munged's socket must be reachable by everyone: every folder above it open.
chmod 711 "$scratch"
touch "$scratch/before-start"
sleep 1  # so that the files the sandbox makes are newer by the second
started_at=$(date +%s.%N)
# Without root the sandbox says so in one line and makes nothing (where the
# tree is open to an unprivileged user at all).
if setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$sandbox" 2>/dev/null; then
  refusal=$(setpriv --reuid=nobody --regid=nogroup --clear-groups "$sandbox" start "$scratch/as-nobody" 2>&1)
  status=$?
  [ "$status" = 1 ] && [ ! -e "$scratch/as-nobody" ] &&
    [ "$refusal" = "slurm-sandbox: needs root: slurmd starts the job steps as their user only as root" ] ||
    fail "start without root: status $status: $refusal"
fi
# A start that fails stops what it started.
env_line=$("$sandbox" start "$cluster") || fail "tools/slurm-sandbox start failed"
started=1
[ "$env_line" = "$("$sandbox" env "$cluster")" ] || fail "start and env print different lines"
eval "$env_line"
[ "$SLURM_CONF" = "$cluster/slurm.conf" ] || fail "env: SLURM_CONF=$SLURM_CONF"
idle=$(date +%s.%N)
daemons=$(cat "$cluster"/run/{munged,slurmctld,slurmd}.pid)

# The programs again, with an mm1 that fails in replication 2.
for p in gsl-drawseq korvel-drawseq yieldrow fieldprobe trace-seed replication-seeds t-interval; do
  ln -s "$bin/$p" "$scratch/failing-bin/$p"
done
# shellcheck disable=SC2016  # the wrapper's own $1 and $@
printf '#!/bin/sh\n[ "$1" = arrivals-2.dat ] && { echo "mm1: made to fail" >&2; exit 1; }\nexec %s "$@"\n' \
  "$bin/mm1" >"$scratch/failing-bin/mm1"
chmod +x "$scratch/failing-bin/mm1"

# The arrays, submitted from a folder outside the tree, the tasks' output in a
# folder of their own; then squeue polled, which sees the end at once where
# sbatch --wait is seconds late.
submit() {
  local tasks=$1 job
  shift
  job=$(cd "$scratch/submit" && sbatch --parsable --array=1-"$tasks" \
    --output="$scratch/out/%x-%A_%a.out" "$tree/examples/cluster/queue.sbatch" -t "$tree" \
    -n $customers -B $base "$@") || fail "sbatch failed"
  echo "${job%%;*}"
}
# Blocks of 6: tasks 1 to 4, the last one short (19 and 20), and a fifth
# task with nothing to do.
job=$(submit 5 -R $replications -b $block -d "$bin" "$scratch/rows-slurm") || exit 1
failing_job=$(submit 1 -R 3 -b 3 -d "$scratch/failing-bin" "$scratch/rows-failing") || exit 1
jobs_done() {
  local left
  left=$(squeue -h -j "$job,$failing_job" -o %i 2>&1) || [[ $left == *"Invalid job id"* ]] ||
    fail "squeue: $left"
  [ -z "$left" ] || [[ $left == *"Invalid job id"* ]]
}
await() {
  local tenths=$1 tries
  shift
  for ((tries = 0; tries < tenths; tries++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
await 1200 jobs_done || fail "the array jobs $job and $failing_job have not ended after 120 s"
ended=$(date +%s.%N)
awk -v s="$started_at" -v i="$idle" -v e="$ended" -v n=$replications -v b=$block \
  'BEGIN { printf "slurm_array: start to an idle node %.1f s, %d replications in blocks of %d and a 3-replication array %.1f s\n", i - s, n, b, e - i }'
leftovers=$(find "$tree" "$scratch/submit" -name 'slurm-*.out')
[ -z "$leftovers" ] || fail "task output outside the --output folder: $leftovers"
expected="queue.sbatch: task 5 has no replications: 20 in blocks of 6 take tasks 1 to 4"
[ "$(cat "$scratch/out/queue-replication-${job}_5.out")" = "$expected" ] ||
  fail "task 5: $(cat "$scratch/out/queue-replication-${job}_5.out")"

# The same replications with xargs -P, then the collected interval of each.
"$tree/examples/queue/replicate" -c -R $replications -n $customers -B $base -d "$bin" -j "$(nproc)" \
  "$scratch/rows-xargs" >"$scratch/xargs.txt" || fail "replicate: status $?: $(cat "$scratch/xargs.txt")"
"$tree/examples/cluster/collect" -c -R $replications -n $customers -B $base -d "$bin" \
  "$scratch/rows-slurm" >"$scratch/slurm.txt" || fail "collect: status $?: $(cat "$scratch/slurm.txt")"
grep -q 'exact 4.000000: covered$' "$scratch/slurm.txt" || fail "collect: $(cat "$scratch/slurm.txt")"
cmp "$scratch/xargs.txt" "$scratch/slurm.txt" || fail "the intervals differ"
for ((i = 1; i <= replications; i++)); do
  cmp "$scratch/rows-xargs/rep-$i.row" "$scratch/rows-slurm/rep-$i.row" || fail "row $i differs"
done
cat "$scratch/slurm.txt"

"$tree/examples/cluster/collect" -R 3 -n $customers -B $base -d "$bin" "$scratch/rows-failing" \
  >"$scratch/failing.txt" 2>&1
status=$?
if [ $status != 1 ] || [ -e "$scratch/rows-failing/rep-2.row" ] ||
  ! grep -q "^replicate: replication 2 left no row; see $scratch/rows-failing/rep-2.log\$" "$scratch/failing.txt" ||
  [ ! -f "$scratch/rows-failing/rep-1.row" ] || [ ! -f "$scratch/rows-failing/rep-3.row" ]; then
  fail "a failed task: collect status $status, expected 1 and row 2 named: $(cat "$scratch/failing.txt")"
fi
# Stopped, the sandbox leaves no daemon, and nothing newer than its start
# outside its folder where daemons keep their files.
"$sandbox" stop "$cluster" || fail "tools/slurm-sandbox stop failed"
started=0
for pid in $daemons; do
  [ -e "/proc/$pid" ] && fail "daemon $pid ($(cat "/proc/$pid/comm")) still runs after stop"
done
for comm in /proc/[0-9]*/comm; do
  pid=${comm#/proc/} pid=${pid%/comm}
  [ "$(cat "$comm" 2>/dev/null)" = slurmstepd ] &&
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "SLURM_CONF=$SLURM_CONF" &&
    fail "a job step ($pid) outlived stop"
done
outside=$(find /run /var/run /var/spool /var/log /var/lib /etc/slurm /etc/munge /dev/shm \
  -newer "$scratch/before-start" \( -iname '*slurm*' -o -iname '*munge*' \) 2>/dev/null)
[ -z "$outside" ] || fail "the sandbox left files outside its folder: $outside"
passed=1
