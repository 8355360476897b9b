#!/usr/bin/env bash
# Runs a sharded `kestrov sim` on a Slurm cluster: a job array with one task per shard (each task
# plays shard $SLURM_ARRAY_TASK_ID of $SLURM_ARRAY_TASK_COUNT and writes its shard report), then a
# merge job that starts once every task has ended and writes the report of the whole simulation.
#
#   scripts/sim-cluster.sh --shards N --out DIR [--program PATH] [--threads T] [--wait]
#                          [--sbatch-option OPTION]... [-- SIM-ARGUMENTS...]
#
# DIR must be on a file system every node sees. It receives shard-I.json and shard-I.log of each
# task, and report.json, report.csv, report.svg and merge.log of the merge. SIM-ARGUMENTS are those
# of `kestrov sim` (levels, --runs, --seed, --ai, ...) except --shard, --json, --csv, --chart,
# --threads, --record and --replay. The array and merge job ids are printed ("array JOB",
# "merge JOB"); with --wait the script waits for the merge and exits with its status.
set -euo pipefail

usage() {
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

shards=""
out=""
program=""
threads=0
wait_for_merge=0
sbatch_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shards) [ $# -ge 2 ] || usage; shards="$2"; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out="$2"; shift 2 ;;
    --program) [ $# -ge 2 ] || usage; program="$2"; shift 2 ;;
    --threads) [ $# -ge 2 ] || usage; threads="$2"; shift 2 ;;
    --sbatch-option) [ $# -ge 2 ] || usage; sbatch_options+=("$2"); shift 2 ;;
    --wait) wait_for_merge=1; shift ;;
    --) shift; break ;;
    -h|--help) usage ;;
    *) echo "sim-cluster.sh: unknown option $1" >&2; usage ;;
  esac
done
sim_arguments=("$@")

if ! [[ "$shards" =~ ^[1-9][0-9]*$ ]] || [ "$shards" -gt 100000 ]; then
  echo "sim-cluster.sh: --shards must be a whole number from 1 to 100000, not \"$shards\"" >&2
  exit 2
fi
if ! [[ "$threads" =~ ^[0-9]+$ ]]; then
  echo "sim-cluster.sh: --threads must be a whole number, not \"$threads\"" >&2
  exit 2
fi
if [ -z "$out" ]; then
  echo "sim-cluster.sh: --out DIR is required" >&2
  exit 2
fi
for argument in "${sim_arguments[@]}"; do
  case "$argument" in
    --shard|--shard=*|--json|--json=*|--csv|--csv=*|--chart|--chart=*|--threads|--threads=*|--record|--record=*|--replay|--replay=*)
      echo "sim-cluster.sh: $argument is set by the script; leave it out of the sim arguments" >&2
      exit 2 ;;
  esac
done
if [ -z "$program" ]; then
  program="$(cd "$(dirname "$0")/.." && pwd)/build/kestrov"
fi
if [ ! -x "$program" ]; then
  echo "sim-cluster.sh: the program $program is not there (build it, or name it with --program)" >&2
  exit 2
fi
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
for command in sbatch squeue; do
  if ! command -v "$command" >/dev/null; then
    echo "sim-cluster.sh: $command is not installed (Debian: apt-get install slurm-client)" >&2
    exit 2
  fi
done

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/shard-*.json "$out"/report.json "$out"/report.csv "$out"/report.svg "$out"/merge.status

# The task and merge scripts, with every argument quoted for the shell.
quoted_program=$(printf '%q' "$program")
quoted_out=$(printf '%q' "$out")
quoted_arguments=""
for argument in "${sim_arguments[@]}"; do quoted_arguments+=" $(printf '%q' "$argument")"; done

cat > "$out/shard.sh" <<TASK
#!/usr/bin/env bash
# One task of the array: one shard of the simulation.
set -u
index="\${SLURM_ARRAY_TASK_ID:?not started as a task of a job array}"
count="\${SLURM_ARRAY_TASK_COUNT:-$shards}"
exec $quoted_program sim$quoted_arguments --threads $threads --shard "\$index/\$count" --json $quoted_out/shard-"\$index".json
TASK

cat > "$out/merge.sh" <<MERGE
#!/usr/bin/env bash
# The merge job: the shard reports into the report of the whole simulation.
set -u
files=()
for ((index = 0; index < $shards; ++index)); do files+=($quoted_out/shard-\$index.json); done
$quoted_program sim merge "\${files[@]}" --json $quoted_out/report.json --csv $quoted_out/report.csv --chart $quoted_out/report.svg
status=\$?
echo \$status > $quoted_out/merge.status
exit \$status
MERGE
chmod +x "$out/shard.sh" "$out/merge.sh"

array=$(sbatch --parsable "${sbatch_options[@]}" --job-name=kestrov-sim --array="0-$((shards - 1))" \
  --output="$out/shard-%a.log" "$out/shard.sh")
array="${array%%;*}"
# After every task, whether it succeeded or not: a shard whose level failed still writes its report,
# and the merge says which shard is missing when one did not.
merge=$(sbatch --parsable "${sbatch_options[@]}" --job-name=kestrov-sim-merge --dependency="afterany:$array" \
  --output="$out/merge.log" "$out/merge.sh")
merge="${merge%%;*}"
echo "array $array"
echo "merge $merge"

if [ "$wait_for_merge" = 1 ]; then
  while [ -n "$(squeue -h -j "$merge" -o %i 2>/dev/null)" ]; do sleep 0.2; done
  if [ ! -f "$out/merge.status" ]; then
    echo "sim-cluster.sh: the merge job $merge ended without a result; see $out/merge.log" >&2
    exit 1
  fi
  cat "$out/merge.log"
  exit "$(cat "$out/merge.status")"
fi
