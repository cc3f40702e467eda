#!/usr/bin/env bash
# examples/cluster/queue.sbatch - the replications of examples/queue as a Slurm
# array job: task T runs the block of BLOCK replications (T-1)*BLOCK+1 to
# T*BLOCK (the last block ends at R), one after another, with the seeds of one
# replication-seeds output (each task computes the same output and takes its
# own lines, so no task waits for another), and leaves OUTDIR/rep-I.row for
# each replication I whose row has passed fieldprobe.
#
# usage: sbatch --array=1-TASKS --output=LOGDIR/%x-%A_%a.out [SBATCH OPTIONS]
#          TREE/examples/cluster/queue.sbatch -t TREE [-b BLOCK] -R R
#          [-g PROGRAM] [-n CUSTOMERS] [-B BASE] [-d BINDIR] OUTDIR
# TREE is the source tree's absolute path: Slurm runs a copy of this script
# from its own spool folder, so the script cannot find the tree by itself, and
# the folder it was submitted from does not matter. BLOCK (default 10) is the
# replications a task runs, TASKS is R / BLOCK rounded up, and the other
# options are those of examples/queue/replicate. OUTDIR, and LOGDIR for the
# tasks' own output, must be folders that every node sees. Then
# examples/cluster/collect with -R R and the same options prints the interval.
#SBATCH --job-name=queue-replication
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -euo pipefail
fail() {
  echo "queue.sbatch: $*" >&2
  exit 1
}
# -t and -b are this script's; -R, which replicate needs as well, is read and
# passed on with the rest.
tree='' block=10 replications='' rest=()
while [ $# -gt 0 ]; do
  case $1 in
  -t) tree=${2-} ;;
  -b) block=${2-} ;;
  -R) replications=${2-} rest+=("$1" "${2-}") ;;
  *) rest+=("$1") && shift && continue ;;
  esac
  shift $(($# < 2 ? $# : 2))
done
[ -n "${SLURM_ARRAY_TASK_ID:-}" ] || fail "no SLURM_ARRAY_TASK_ID; submit it with sbatch --array=1-TASKS"
[ -x "$tree/examples/queue/replicate" ] ||
  fail "no examples/queue/replicate in '$tree'; give the source tree's path with -t TREE"
# Whole numbers from 1, of at most 18 digits: bash's arithmetic wraps past 2^63.
whole='^[1-9][0-9]{0,17}$'
[[ $block =~ $whole ]] || fail "-b BLOCK must be a whole number from 1: '$block'"
[[ $replications =~ $whole ]] || fail "-R R must be a whole number from 1: '$replications'"
task=$SLURM_ARRAY_TASK_ID
[[ $task =~ $whole ]] || fail "task $task is no task of this array: submit it with sbatch --array=1-TASKS"
first=$(((task - 1) * block + 1))
last=$((task * block < replications ? task * block : replications))
tasks=$(((replications + block - 1) / block))
((first <= replications)) ||
  fail "task $task has no replications: $replications in blocks of $block take tasks 1 to $tasks"
exec "$tree/examples/queue/replicate" -i "$first-$last" "${rest[@]}"
