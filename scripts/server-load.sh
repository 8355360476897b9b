#!/usr/bin/env bash
# A load run of the game's server, by hand: 200 players at once (each on its own connection), 50
# rounds of SaveUser and LoadUser each, against one `kestrov serve` on loopback, first on SQLite (a
# file in a temporary folder), then on a throw-away PostgreSQL 15 (unix socket, stopped at the end).
#
#   bash scripts/server-load.sh [PLAYERS [ROUNDS]]
#
# Uses the optimised build in build/ (made when missing). Prints one line per database.
set -euo pipefail
cd "$(dirname "$0")/.."
players=${1:-200}
rounds=${2:-50}
if [ ! -x build/kestrov ] || [ ! -x build/server_load ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROV_BENCHMARKS=ON >/dev/null
  cmake --build build -j 4 --target kestrov server_load
fi
work=$(mktemp -d)
chmod 755 "$work"  # PostgreSQL runs as its own user and must reach its folder.
server_pid=""
pg_started=""
pg_bin=/usr/lib/postgresql/15/bin
as_postgres=()
if [ "$(id -u)" -eq 0 ]; then as_postgres=(runuser -u postgres --); fi
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$pg_started" ]; then "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w -t 30 stop >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

run_against() {  # DATABASE LABEL
  ./build/kestrov serve --port 0 --threads $((players + 16)) --quiet --database "$1" >"$work/serve.out" 2>"$work/serve.err" &
  server_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/serve.out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/serve.out")
  if [ -z "$port" ]; then cat "$work/serve.err" >&2; exit 1; fi
  echo -n "$2: "
  ./build/server_load --port "$port" --players "$players" --rounds "$rounds"
  kill "$server_pid"; wait "$server_pid" || true; server_pid=""
}

run_against "$work/server.sqlite" "SQLite"

if [ -x "$pg_bin/initdb" ]; then
  mkdir -p "$work/pg/data" "$work/pg/sock"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$work/pg"; fi
  chmod 700 "$work/pg/data"
  "${as_postgres[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
  "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/data/server.log" -w -t 30 \
    -o "-c listen_addresses='' -k $work/pg/sock -c max_connections=300" start >/dev/null
  pg_started=1
  "${as_postgres[@]}" "$pg_bin/createdb" -h "$work/pg/sock" -U postgres kestrov_load
  run_against "postgresql://postgres@/kestrov_load?host=$work/pg/sock" "PostgreSQL"
else
  echo "PostgreSQL: skipped, PostgreSQL 15 is not installed (bash scripts/install-deps.sh --with-test-tools)"
fi
