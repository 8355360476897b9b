#!/usr/bin/env bash
# Installs what the game's server needs, builds it and starts it: `kestrov serve` on
# http://127.0.0.1:8470 with its SQLite file in the user's data folder. Arguments go on to the server
# (bash scripts/serve.sh --port 9000 --database postgresql://kestrov@db.example/kestrov).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build-serve -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROV_BENCHMARKS=OFF >/dev/null
cmake --build build-serve -j "$(nproc)" --target kestrov
exec ./build-serve/kestrov serve "$@"
