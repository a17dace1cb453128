#!/usr/bin/env bash
# Formats the C++ sources with .clang-format (Debian's clang-format), or with --check lists the
# files that differ from it and exits non-zero. Files given after the options are the only ones
# looked at; without any, every source under version control.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = "--check" ]; then
    check=true
    shift
fi
if ! command -v clang-format >/dev/null; then
    echo "format.sh: clang-format is missing (scripts/setup.sh installs it)" >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
if ! $check; then
    clang-format -i --style=file "${files[@]}"
    exit 0
fi
status=0
for file in "${files[@]}"; do
    if ! clang-format --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "$file"
        status=1
    fi
done
exit $status
