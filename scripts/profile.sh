#!/usr/bin/env bash
# Profile counts for an optimised build: builds the model runner instrumented in
# BUILD_DIR-profile, runs the training models through it (bench/training and the examples) and
# leaves the counts in BUILD_DIR-profile/counts. Prints that folder. Used by build.sh. The tree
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
cmake --build "$tree" -j "$(nproc)" --target tallyflow_bench >&2
# Counts of an earlier training would add up with these ones.
rm -rf "$counts"
for model in bench/training/*.tfnet examples/*.tfnet; do
    QT_QPA_PLATFORM=minimal "$tree/bin/tallyflow_bench" "$model" >/dev/null 2>&1 ||
        { echo "training run failed: $model" >&2; exit 1; }
done
echo "$counts"
