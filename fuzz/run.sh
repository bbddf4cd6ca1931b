#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for SECONDS on a copy
# of its committed corpus (the corpus in the tree is left as it is). Findings go
# to BUILD-DIR/findings/. Exits non-zero when a fuzzer finds anything.
# Usage: fuzz/run.sh SECONDS [BUILD-DIR]   (default BUILD-DIR: build/fuzz)
set -euo pipefail

seconds=${1:-}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [BUILD-DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$root/build/fuzz}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUBE_FUZZ=ON -DTUBE_SANITIZE=ON -DTUBE_WINDOW=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_pcx fuzz_font fuzz_key_script

status=0
for name in pcx font key_script; do
  corpus=$(mktemp -d)
  cp "$root/fuzz/corpus/$name/." "$corpus/" -r
  findings="$build/findings/$name"
  mkdir -p "$findings"
  echo "fuzz_$name: $seconds s"
  if ! "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" 2>"$build/fuzz_$name.log"; then
    echo "fuzz_$name: FOUND something, see $build/fuzz_$name.log and $findings/" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$build/fuzz_$name.log" || true
  rm -rf "$corpus"
done
exit $status
