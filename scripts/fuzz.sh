#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer: bash scripts/fuzz.sh TARGET [SECONDS] [JOBS]
#   TARGET   a name of fuzz/targets/NAMEFuzz.cpp (LevelDocument, Json, ...); "list" lists them
#   SECONDS  how long to run (default 60)
#   JOBS     how many fuzzing processes at once (default 1)
# Builds the fuzz programs with clang into build-fuzz/ (installing clang when missing), then fuzzes
# from a working corpus in build-fuzz/corpus/TARGET, seeded from the kept corpus and findings.
# Inputs that crash or break a property land in build-fuzz/findings/TARGET; after the mend, copy each
# into fuzz/findings/TARGET/ so the test command replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-}
seconds=${2:-60}
jobs=${3:-1}
if [ -z "$target" ]; then
  echo "usage: bash scripts/fuzz.sh TARGET [SECONDS] [JOBS]   (bash scripts/fuzz.sh list)" >&2
  exit 2
fi
if [ "$target" = list ]; then
  for source in fuzz/targets/*Fuzz.cpp; do basename "$source" Fuzz.cpp; done
  exit 0
fi
if [ ! -f "fuzz/targets/${target}Fuzz.cpp" ]; then
  echo "fuzz.sh: no target $target (bash scripts/fuzz.sh list)" >&2
  exit 2
fi
case "$seconds$jobs" in
  *[!0-9]*) echo "fuzz.sh: SECONDS and JOBS are whole numbers" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --with-fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROV_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$target"

work=build-fuzz/corpus/$target
findings=build-fuzz/findings/$target
mkdir -p "$work" "$findings"
for kept in fuzz/corpus/"$target" fuzz/findings/"$target"; do
  [ -d "$kept" ] && cp -n "$kept"/* "$work"/ 2>/dev/null || true
done
dictionary=()
[ -f "fuzz/dictionaries/$target.dict" ] && dictionary=(-dict="fuzz/dictionaries/$target.dict")

"./build-fuzz/fuzz_$target" "$work" "${dictionary[@]}" -max_total_time="$seconds" -jobs="$jobs" \
  -workers="$jobs" -print_final_stats=1 -artifact_prefix="$findings/" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10
