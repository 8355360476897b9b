#!/usr/bin/env bash
# Brings up a single-node Slurm cluster on this machine (munged on a socket in a temporary folder,
# slurmctld and slurmd on free loopback ports), runs a 4-shard simulation of the shipped levels
# through scripts/sim-cluster.sh, compares the merged report with the same simulation run locally,
# and takes the cluster down again.
#
#   scripts/test-sim-cluster.sh PROGRAM [SIM-ARGUMENTS...]     (default arguments: --runs 2 --seed 7)
#
# Exit status 0 when the reports are equal, 1 when they differ or the cluster failed, 77 (skipped)
# when this is not root or Slurm and munge are not installed (scripts/install-deps.sh
# --with-test-tools installs them).
set -euo pipefail

program="${1:?usage: test-sim-cluster.sh PROGRAM [SIM-ARGUMENTS...]}"
shift
sim_arguments=("$@")
if [ ${#sim_arguments[@]} -eq 0 ]; then sim_arguments=(--runs 2 --seed 7); fi
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
  echo "test-sim-cluster.sh: skipped: the test cluster runs its daemons as root"
  exit 77
fi
for command in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol; do
  if ! command -v "$command" >/dev/null; then
    echo "test-sim-cluster.sh: skipped: $command is not installed (scripts/install-deps.sh --with-test-tools)"
    exit 77
  fi
done

base=$(mktemp -d /tmp/kestrov-slurm.XXXXXX)
export SLURM_CONF="$base/slurm.conf"
step() { echo "[$(date +%T)] $*"; }

cleanup() {
  local status=$?
  set +e
  if [ -f "$base/slurmctld.pid" ] || [ -f "$base/slurmd.pid" ]; then
    timeout 10 scontrol shutdown >/dev/null 2>&1
    for daemon in slurmctld slurmd; do
      local pid_file="$base/$daemon.pid"
      [ -f "$pid_file" ] || continue
      local pid; pid=$(cat "$pid_file")
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    done
  fi
  if [ -f "$base/munge/munged.pid" ]; then
    local pid; pid=$(cat "$base/munge/munged.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$base"/log/*.log "$base"/out/*.log; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
    done
  fi
  rm -rf "$base"
  step "cluster down"
  exit "$status"
}
trap cleanup EXIT

# Two free loopback ports (something answering on a port means it is taken).
port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
pick_port() {
  local port
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 30000))
    if port_is_free "$port" && [ "$port" != "${1:-}" ]; then echo "$port"; return 0; fi
  done
  return 1
}
controller_port=$(pick_port)
node_port=$(pick_port "$controller_port")

mkdir -p "$base/munge" "$base/state" "$base/spool" "$base/log" "$base/out"
chmod 755 "$base" "$base/munge"
mungekey -c -k "$base/munge/munge.key"
munged -S "$base/munge/munge.socket.2" --key-file="$base/munge/munge.key" --log-file="$base/munge/munged.log" \
  --pid-file="$base/munge/munged.pid" --seed-file="$base/munge/munged.seed"
hardware=$(slurmd -C | head -1 | sed 's/^NodeName=[^ ]* //')
cat > "$SLURM_CONF" <<CONF
ClusterName=kestrov-test
SlurmctldHost=localhost
SlurmctldPort=$controller_port
SlurmdPort=$node_port
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$base/munge/munge.socket.2
StateSaveLocation=$base/state
SlurmdSpoolDir=$base/spool
SlurmctldPidFile=$base/slurmctld.pid
SlurmdPidFile=$base/slurmd.pid
SlurmctldLogFile=$base/log/slurmctld.log
SlurmdLogFile=$base/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 $hardware State=UNKNOWN
PartitionName=main Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
step "starting slurmctld on 127.0.0.1:$controller_port and slurmd on 127.0.0.1:$node_port"
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF" -N localhost
ready=0
for _ in $(seq 300); do
  if [ "$(sinfo -h -n localhost -o %T 2>/dev/null)" = "idle" ]; then ready=1; break; fi
  sleep 0.1
done
if [ "$ready" != 1 ]; then
  echo "test-sim-cluster.sh: the node did not become idle within 30 s" >&2
  exit 1
fi
step "cluster up"

step "4-shard job: sim ${sim_arguments[*]}"
timeout 600 bash "$here/sim-cluster.sh" --shards 4 --out "$base/out" --program "$program" --threads 1 --wait \
  -- "${sim_arguments[@]}" > "$base/cluster.txt"
step "merged; local run"
"$program" sim "${sim_arguments[@]}" --threads 2 --json "$base/local.json" --csv "$base/local.csv" \
  --chart "$base/local.svg" > "$base/local.txt"

# Everything but the fields that measure the machine must be equal.
strip() { sed -E 's/"(wall_seconds|runs_per_second|game_seconds_per_wall_second)": *[-+.eE0-9]+,? *//g' "$1"; }
failed=0
if [ "$(strip "$base/out/report.json")" != "$(strip "$base/local.json")" ]; then
  echo "test-sim-cluster.sh: the merged JSON report differs from the local one:" >&2
  diff <(strip "$base/out/report.json" | tr ',' '\n') <(strip "$base/local.json" | tr ',' '\n') | head -20 >&2
  failed=1
fi
for kind in csv svg; do
  if ! cmp -s "$base/out/report.$kind" "$base/local.$kind"; then
    echo "test-sim-cluster.sh: the merged $kind report differs from the local one" >&2
    failed=1
  fi
done
rows() { grep -v -E '^(total:|array [0-9]+$|merge [0-9]+$)' "$1"; }
if ! diff <(rows "$base/cluster.txt") <(rows "$base/local.txt") >&2; then
  echo "test-sim-cluster.sh: the merged table differs from the local one" >&2
  failed=1
fi
levels=$(grep -c '^ *[0-9]' "$base/local.txt" || true)
grep '^total:' "$base/cluster.txt"
if [ "$failed" = 0 ]; then step "the merged report of the 4 shards equals the local report ($levels levels)"; fi
exit "$failed"
