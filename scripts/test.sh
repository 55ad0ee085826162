#!/usr/bin/env bash
# Sets up (packages, build) and runs the whole test suite, the desktop test in
# real windows under Xvfb included.
# Usage: scripts/test.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/scripts/setup.sh" "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
