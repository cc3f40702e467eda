#!/usr/bin/env bash
# examples/cluster/queue.sbatch - the replications of examples/queue as a Slurm
# array job: task I runs replication I, with seeds 2I-2 and 2I-1 of one
# replication-seeds output (each task computes the same output and takes its
# own lines, so no task waits for another), and leaves OUTDIR/rep-I.row only
# when its row has passed fieldprobe.
#
# usage: sbatch --array=1-R [SBATCH OPTIONS] examples/cluster/queue.sbatch -R R
#          [-g PROGRAM] [-n CUSTOMERS] [-B BASE] [-d BINDIR] OUTDIR
# Submit from the root of the source tree (a job starts in the folder it was
# submitted from); the options are those of examples/queue/replicate, and R is
# the array's size. OUTDIR must be a folder that every node sees. Then
# examples/cluster/collect with the same options prints the interval.
#SBATCH --job-name=queue-replication
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -euo pipefail
[ -n "${SLURM_ARRAY_TASK_ID:-}" ] ||
  { echo "queue.sbatch: no SLURM_ARRAY_TASK_ID; submit it with sbatch --array=1-R" >&2; exit 1; }
[ -x examples/queue/replicate ] ||
  { echo "queue.sbatch: no examples/queue/replicate in $PWD; submit from the root of the source tree" >&2; exit 1; }
exec examples/queue/replicate -i "$SLURM_ARRAY_TASK_ID" "$@"
