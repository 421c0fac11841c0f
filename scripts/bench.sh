#!/usr/bin/env bash
# Builds the program's benchmark (Release) and runs it on the offscreen
# platform with a private PulseAudio server (null sink) and a virtual X
# display, then stops both. Arguments go to tessaplay_bench, e.g. --json, or
# --platform offscreen,xcb to play into real windows on that display too.
# The clips are generated once into $TESSAPLAY_BENCH_CLIPS (default
# build-bench/clips) and reused by later runs; they are made before the run
# holds itself to its processors (a 4K HEVC encode is slow on two cores).
# The targets are set for two-core machines: on a bigger one the run (the
# program, its sound server and display included) is held to the first
# $TESSAPLAY_BENCH_CORES processors (default 2; "all" for no limit), so its
# figures compare with those of the machines the targets are for.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAPLAY_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target tessaplay_bench

clips="${TESSAPLAY_BENCH_CLIPS:-$PWD/build-bench/clips}"
case " $* " in
  *" --sheets "* | *" --reopen "* | *" --help "* | *" -h "*) ;;
  *) QT_QPA_PLATFORM=offscreen build-bench/bench/tessaplay_bench --make-clips --clips "$clips" "$@" ;;
esac

cores="${TESSAPLAY_BENCH_CORES:-2}"
if [[ "$cores" != all ]]; then
  if ! [[ "$cores" =~ ^[1-9][0-9]*$ ]]; then
    echo "TESSAPLAY_BENCH_CORES must be a whole number of processors or \"all\", not \"$cores\"" >&2
    exit 2
  fi
  # The processors this script may run on, in order; the first $cores of them.
  mapfile -t allowed < <(taskset -c -p $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
  if ((${#allowed[@]} > cores)); then
    chosen=$(IFS=,; echo "${allowed[*]:0:cores}")
    # Every process started from here on (services, bench, its children)
    # inherits the limit.
    taskset -c -p "$chosen" $$ >/dev/null
    echo "bench held to processors $chosen (TESSAPLAY_BENCH_CORES=$cores)" >&2
  fi
fi

source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

# The window remembers its size and table size between runs: the bench's
# windows start from the design, whatever the user's own settings say.
XDG_CONFIG_HOME="$TEST_RUNTIME_DIR/config" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  build-bench/bench/tessaplay_bench --clips "$clips" "$@"
