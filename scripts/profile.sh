#!/usr/bin/env bash
# Profile counts for an optimised build: builds the model runner and the program instrumented in
# BUILD_DIR-profile, runs the training models through them (bench/training and the examples;
# the program headless and through the protocol, so that the window's run code has counts too)
# and leaves the counts in BUILD_DIR-profile/counts. Prints that folder. Used by build.sh. The tree
# is configured with the same CMAKE_ARGS as the build that uses the counts, so both compile
# the same code.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
case "$build_dir" in
/*) tree="${build_dir}-profile" ;;
*) tree="$(pwd)/${build_dir}-profile" ;;
esac
counts="$tree/counts"
# shellcheck disable=SC2206
extra=(${CMAKE_ARGS:-})
cmake -S . -B "$tree" -G Ninja "${extra[@]}" -DTALLYFLOW_TESTS=OFF -DTALLYFLOW_BENCH=ON \
    -DTALLYFLOW_PROFILE=generate -DTALLYFLOW_PROFILE_DIR="$counts" >/dev/null
# Read whole before searching: grep -q stops reading at the first match, and the writer it
# leaves behind would fail the pipe under pipefail.
targets=$(cmake --build "$tree" --target help)
if ! grep -q '^tallyflow_bench' <<<"$targets"; then
    echo "no model runner in this configuration (the window is not built)" >&2
    exit 1
fi
cmake --build "$tree" -j "${JOBS:-$(nproc)}" --target tallyflow_bench tallyflow >&2
# Counts of an earlier training would add up with these ones.
rm -rf "$counts"
for model in bench/training/*.tfnet examples/*.tfnet; do
    QT_QPA_PLATFORM=minimal "$tree/bin/tallyflow_bench" "$model" >/dev/null 2>&1 ||
        { echo "training run failed: $model" >&2; exit 1; }
done
# The program as a user runs it: without a display (tallyflow itself, without Qt, and the same
# run in tallyflow-batch, which takes it with options), and driven through the protocol (a
# model whose run fails still trains the code it went through).
for model in bench/training/*.tfnet; do
    for program in tallyflow tallyflow-batch; do
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tree/bin/$program" "$model" \
            >/dev/null 2>&1 || { echo "headless training run failed: $program $model" >&2; exit 1; }
    done
    QT_QPA_PLATFORM=offscreen python3 scripts/remote_run.py "$tree/bin/tallyflow" "$model" \
        >/dev/null 2>&1 || { echo "remote training run failed: $model" >&2; exit 1; }
done
echo "$counts"
