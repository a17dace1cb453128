#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build). Used by run.sh and test.sh.
# Environment: BUILD_DIR, CI=true (warnings are errors), TALLYFLOW_SANITIZE=ON,
# TALLYFLOW_PGO=OFF (no profile-guided optimisation), CMAKE_ARGS, JOBS (parallel build jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
args=(-G Ninja)
if [ "${CI:-}" = "true" ]; then
    args+=(-DTALLYFLOW_WERROR=ON)
fi
if [ "${TALLYFLOW_SANITIZE:-OFF}" = "ON" ]; then
    args+=(-DTALLYFLOW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DTALLYFLOW_BENCH=OFF)
fi
# Optimised builds are profile-guided (TALLYFLOW_PGO=OFF builds without): an instrumented
# build runs the training models first, and this build is optimised from the counts.
profile=(-DTALLYFLOW_PROFILE=)
if [ "${TALLYFLOW_SANITIZE:-OFF}" != "ON" ] && [ "${TALLYFLOW_PGO:-ON}" = "ON" ]; then
    if counts=$(bash scripts/profile.sh "$build_dir"); then
        profile=(-DTALLYFLOW_PROFILE=use "-DTALLYFLOW_PROFILE_DIR=$counts")
    else
        echo "build.sh: no profile counts; building without profile-guided optimisation" >&2
    fi
fi
args+=("${profile[@]}")
# shellcheck disable=SC2206
args+=(${CMAKE_ARGS:-})
cmake -S . -B "$build_dir" "${args[@]}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
