#!/usr/bin/env bash
# Makes the user guide's pictures again from the real window, off screen: the tutorial is done
# step by step as the guide tells it, and every step's picture goes to docs/guide/images.
# Run after any change of the look; review the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [ ! -x "$build_dir/bin/tst_tutorial" ]; then
    TALLYFLOW_PGO=OFF BUILD_DIR="$build_dir" bash scripts/build.sh
fi
TALLYFLOW_GUIDE_PICTURES="$PWD/docs/guide/images" QT_QPA_PLATFORM=offscreen \
    "$build_dir/bin/tst_tutorial" >/dev/null
echo "guide-pictures: written to docs/guide/images"
