#!/usr/bin/env bash
# Builds with ThreadSanitizer into build-tsan, runs the whole suite through CTest, then drives
# the program itself over the remote protocol (scripts/tsan_protocol.py: GET round trips, runs
# with IF conditions evaluated side by side); exits non-zero on any failure or data race
# report. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-tsan
# Without profile-guided optimisation: the instrumented training tree would be built with
# ThreadSanitizer too, and a race build gains nothing from the counts.
BUILD_DIR=$build_dir TALLYFLOW_PGO=OFF CMAKE_ARGS="-DTALLYFLOW_TSAN=ON -DTALLYFLOW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug" \
    bash scripts/build.sh
# halt_on_error: a race fails its test instead of scrolling past. Qt's own libraries are not
# instrumented; the suppressions name the few reports that come from inside them. The
# experiment dialog starts worker processes from a threaded program: die_after_fork=0 lets
# the child exec them.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 900
# The program with its event loop: Qt's glib dispatcher is not instrumented either (see the
# suppressions); QT_NO_GLIB keeps the program on Qt's own dispatcher, whose waits are system
# calls that ThreadSanitizer sees.
QT_NO_GLIB=1 QT_QPA_PLATFORM=offscreen TMPDIR="$PWD/$build_dir" \
    python3 scripts/tsan_protocol.py "$build_dir/bin/tallyflow" examples/earthmoving.tfnet
