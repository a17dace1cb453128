#!/usr/bin/env bash
# Sets up, builds and starts the program on the example model. Without a display the program
# runs the example headless and prints its results.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/tallyflow examples/earthmoving.tfnet "$@"
