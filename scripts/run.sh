#!/usr/bin/env bash
# Builds Kestrov with its window front end and starts it. Arguments go to the program
# (for example: scripts/run.sh sim content/levels --runs 200).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --with-window

cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROV_BENCHMARKS=OFF -DKESTROV_FRONTEND=ON >/dev/null
cmake --build build-play -j "$(nproc)" --target kestrov
exec ./build-play/kestrov "$@"
