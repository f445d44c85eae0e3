#!/usr/bin/env bash
# Runs the fuzz targets of build-fuzz (see tools/test.sh), each for the given
# seconds (default 60), from its seed corpus in fuzz/corpus/<target>/:
#   tools/fuzz.sh [seconds] [target...]    e.g. tools/fuzz.sh 600 request_worker
# Inputs that found new paths go to build-fuzz/corpus/<target>/, a crash, leak
# or hang to build-fuzz/artifacts/; either of those fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/artifacts/$target.log"
  echo "fuzz_$target: ${seconds}s"
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
  tail -n 1 "$log"
done
