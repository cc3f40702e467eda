#!/usr/bin/env bash
# slurm_array.sh BIN_DIR - examples/cluster on a real one-node Slurm cluster of
# the test's own: the queue example's replications as an array job, collected,
# against the same replications run with xargs -P by examples/queue/replicate.
# Both give the same rows, byte for byte (a fixed BASE), and the interval covers
# the exact mean wait 4. A second array, whose task 2 fails, leaves no row 2,
# and the collect step names it.
#
# The cluster is private: its own munge key and socket, its own two ports (free
# ones, or DRAWTOOLS_SLURM_PORTS="CONTROLLER NODE"), state and spool folders in
# a scratch folder, and SLURM_CONF naming its configuration for every client
# command, so nothing reaches a cluster the machine may belong to. Whatever
# happens, its jobs are cancelled and the daemons it started are stopped, in
# that order: slurmd leaves running job steps alone when it stops.
# As root it runs or fails; without root it is skipped (status 77), since
# slurmd starts job steps as their user only as root.
set -uo pipefail
export PATH=$PATH:/usr/sbin:/sbin
bin=$(cd "$1" && pwd)
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
replications=20 customers=20000 base=20261221
node=drawtools-node

fail() {
  echo "slurm_array: $*" >&2
  exit 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "slurm_array: skipped: a one-node cluster needs root, whose slurmd starts the job steps"
  exit 77
fi
for p in mungekey munged slurmctld slurmd sbatch squeue scancel sinfo; do
  command -v "$p" >/dev/null || fail "$p is missing (tools/setup test installs slurm-wlm and munge)"
done

# Nothing of the caller's Slurm settings reaches the clients.
while read -r name; do unset "$name"; done < <(compgen -e | grep '^SLURM_')

scratch=$(mktemp -d /tmp/slurm-array.XXXXXX)
munged_pid='' slurmctld_pid='' slurmd_pid='' passed=0
export SLURM_CONF=$scratch/slurm.conf

# Waits up to $1 tenths of a second for the command after it to succeed.
await() {
  local tenths=$1 tries
  shift
  for ((tries = 0; tries < tenths; tries++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
no_steps() {
  [ -z "$(find "$scratch/spool" -type s 2>/dev/null)" ]
}

# Stops what this test started, by process id; on failure shows the logs first.
cleanup() {
  local jobs pid tries comm
  if [ "$passed" = 0 ]; then
    for log in "$scratch"/log/*.log "$scratch"/out/*; do
      [ -f "$log" ] && { echo "== $log" >&2; tail -n 30 "$log" >&2; }
    done
  fi
  if [ -n "$slurmctld_pid" ]; then
    jobs=$(squeue -h -o %A 2>/dev/null | sort -u)
    if [ -n "$jobs" ]; then
      # shellcheck disable=SC2086  # job ids are words
      scancel $jobs 2>/dev/null
      for ((tries = 0; tries < 100; tries++)); do
        [ -z "$(squeue -h -o %A 2>/dev/null)" ] && break
        sleep 0.1
      done
    fi
  fi
  # A step's daemon removes its socket in the spool folder as it ends; one that
  # outlives the wait is ours by the configuration it was started with.
  if [ -n "$slurmd_pid" ] && ! await 100 no_steps; then
    for comm in /proc/[0-9]*/comm; do
      pid=${comm#/proc/} pid=${pid%/comm}
      [ "$(cat "$comm" 2>/dev/null)" = slurmstepd ] &&
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "SLURM_CONF=$SLURM_CONF" &&
        kill -KILL "$pid"
    done
  fi
  for pid in $slurmd_pid $slurmctld_pid $munged_pid; do
    kill "$pid" 2>/dev/null
    for ((tries = 0; tries < 50; tries++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Two ports, checked free: a port that is taken is named, not waited for.
port_free() {
  python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError as e:
    sys.exit(e.strerror)' "$1"
}
if [ -n "${DRAWTOOLS_SLURM_PORTS:-}" ]; then
  read -r controller_port node_port <<<"$DRAWTOOLS_SLURM_PORTS"
else
  read -r controller_port node_port < <(python3 -c 'import socket
a, b = socket.socket(), socket.socket()
a.bind(("127.0.0.1", 0)); b.bind(("127.0.0.1", 0))
print(a.getsockname()[1], b.getsockname()[1])')
fi
for port in "$controller_port" "$node_port"; do
  why=$(port_free "$port" 2>&1) ||
    fail "port $port: $why; set DRAWTOOLS_SLURM_PORTS to two free ports"
done

mkdir -p "$scratch"/{munge,log,state,spool,run,out,rows-slurm,rows-xargs,rows-failing,failing-bin}
# munged wants its key owned by its user and readable by nobody else, and a
# socket folder that everyone may enter.
chmod 711 "$scratch" "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key" || fail "mungekey failed"
chmod 400 "$scratch/munge/munge.key"
socket=$scratch/munge/munge.socket
started=$(date +%s.%N)
munged --foreground --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --pid-file="$scratch/run/munged.pid" --seed-file="$scratch/run/munged.seed" \
  --log-file="$scratch/log/munged.log" </dev/null >"$scratch/log/munged.out" 2>&1 &
munged_pid=$!

cat >"$SLURM_CONF" <<EOF
ClusterName=drawtools-test
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/run/slurmctld.pid
SlurmdPidFile=$scratch/run/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
NodeName=$node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF

await 50 test -S "$socket" || fail "munged did not open its socket"
slurmctld -D -c -f "$SLURM_CONF" </dev/null >"$scratch/log/slurmctld.out" 2>&1 &
slurmctld_pid=$!
slurmd -D -f "$SLURM_CONF" -N "$node" </dev/null >"$scratch/log/slurmd.out" 2>&1 &
slurmd_pid=$!
node_idle() {
  kill -0 "$slurmctld_pid" 2>/dev/null || fail "slurmctld ended: $(grep -ih 'error' "$scratch"/log/slurmctld.* | tail -n 1)"
  kill -0 "$slurmd_pid" 2>/dev/null || fail "slurmd ended: $(grep -ih 'error' "$scratch"/log/slurmd.* | tail -n 1)"
  [ "$(sinfo -h -n "$node" -o %t 2>/dev/null)" = idle ]
}
await 300 node_idle || fail "the node is not idle after 30 s: $(sinfo -h -n "$node" -o '%t %E' 2>&1)"
idle=$(date +%s.%N)

# The programs again, with an mm1 that fails in replication 2.
for p in korvel-drawseq yieldrow fieldprobe trace-seed replication-seeds t-interval; do
  ln -s "$bin/$p" "$scratch/failing-bin/$p"
done
# shellcheck disable=SC2016  # the wrapper's own $1 and $@
printf '#!/bin/sh\n[ "$1" = arrivals-2.dat ] && { echo "mm1: made to fail" >&2; exit 1; }\nexec %s "$@"\n' \
  "$bin/mm1" >"$scratch/failing-bin/mm1"
chmod +x "$scratch/failing-bin/mm1"

# The arrays, submitted from the tree's root as the script asks; then squeue
# polled, which sees the end at once where sbatch --wait is seconds late.
submit() {
  local tasks=$1 job
  shift
  job=$(cd "$tree" && sbatch --parsable --array=1-"$tasks" --output="$scratch/out/slurm-%A_%a.out" \
    examples/cluster/queue.sbatch -R "$tasks" -n $customers -B $base "$@") || fail "sbatch failed"
  echo "${job%%;*}"
}
job=$(submit $replications -d "$bin" "$scratch/rows-slurm") || exit 1
failing_job=$(submit 3 -d "$scratch/failing-bin" "$scratch/rows-failing") || exit 1
jobs_done() {
  local left
  left=$(squeue -h -j "$job,$failing_job" -o %i 2>&1) || [[ $left == *"Invalid job id"* ]] ||
    fail "squeue: $left"
  [ -z "$left" ] || [[ $left == *"Invalid job id"* ]]
}
await 1200 jobs_done || fail "the array jobs $job and $failing_job have not ended after 120 s"
ended=$(date +%s.%N)
awk -v s="$started" -v i="$idle" -v e="$ended" -v n=$replications \
  'BEGIN { printf "slurm_array: start to an idle node %.1f s, a %d-task and a 3-task array %.1f s\n", i - s, n, e - i }'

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
passed=1
