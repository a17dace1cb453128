#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into build-fuzz and runs each for a bounded time
# (default 60 seconds), then prints the executions per target. CI runs it for 30 seconds.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
# New inputs collect in build-fuzz/corpus/<target>; a crash, leak or timeout is written to
# build-fuzz/artifacts/<target>/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build_dir=build-fuzz

mkdir -p "$build_dir"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DTALLYFLOW_FUZZ=ON \
        -DTALLYFLOW_TESTS=OFF -DTALLYFLOW_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" &&
       cmake --build "$build_dir" -j "$(nproc)"; } >"$build_dir/build.log" 2>&1; then
    tail -n 40 "$build_dir/build.log"
    echo "fuzz: building failed (see $build_dir/build.log)" >&2
    exit 1
fi

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for program in "$build_dir"/bin/fuzz_*; do
        targets+=("$(basename "$program")")
    done
fi

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp ${LSAN_OPTIONS:-}"
# Run logs and model files the targets write stay inside the build folder.
export TMPDIR="$PWD/$build_dir/tmp"
mkdir -p "$TMPDIR"
failed=0
summary=()
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    corpus="$build_dir/corpus/$name"
    artifacts="$build_dir/artifacts/$name/"
    mkdir -p "$corpus" "$artifacts"
    options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2560
             -artifact_prefix="$artifacts")
    if [ -f "fuzz/dict/$name.dict" ]; then
        options+=(-dict="fuzz/dict/$name.dict")
    fi
    seeds=()
    if [ -d "fuzz/corpus/$name" ]; then
        seeds+=("fuzz/corpus/$name")
    fi
    log="$build_dir/$name.log"
    status=0
    "$build_dir/bin/$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    result=ok
    if [ "$status" -ne 0 ]; then
        result="FAILED (exit $status, see $log)"
        failed=1
    fi
    summary+=("$(printf '%-18s %12s executions in %ss  %s' "$target" "${runs:-?}" "$seconds" "$result")")
done

printf '%s\n' "${summary[@]}"
exit "$failed"
