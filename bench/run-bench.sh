#!/usr/bin/env bash
# The download benchmark: builds, writes a realistic account, serves it with the
# sample server on 127.0.0.1, then compares the program's TomTom and
# older-model Garmin downloads with curl fetching the same URLs in the same
# order (medians of N alternating rounds), and measures the CPU time of a
# real-clock 25-second Garmin preparation phase.
#
# Usage: bench/run-bench.sh [--rounds N] [--build DIR] [--no-phase]
# shellcheck source-path=SCRIPTDIR
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build="$repo/build"
rounds=5
phase=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=${2:?nombre}; shift 2 ;;
    --build) build=${2:?dossier}; shift 2 ;;
    --no-phase) phase=no; shift ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Option inconnue : $1" >&2; exit 2 ;;
  esac
done
command -v curl >/dev/null || { echo "curl est nécessaire" >&2; exit 1; }

cmake -S "$repo" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarvel-bench sample-server -j"$(nproc)" >/dev/null
bench="$build/bench/tarvel-bench"
server="$build/tools/sample-server"

# shellcheck source=../tools/sample_server_lib.sh
. "$repo/tools/sample_server_lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-bench.XXXXXX")
cleanup() {
  stop_sample_server_process
  rm -rf "$work"
}
trap cleanup EXIT

"$bench" generate "$work/compte" | tee "$work/generate.txt"
largest=$(sed -n 's/^LARGEST_BYTES=//p' "$work/generate.txt")
start_sample_server_process "$server" "$work/port" --root "$work/compte"
url="http://127.0.0.1:$SAMPLE_SERVER_PORT/"
bypass_proxy_for_loopback

echo "Machine : $(nproc) processeur(s), $(uname -sr)"
"$bench" compare --server "$url" --rounds "$rounds" --work "$work/essais" --largest-bytes "$largest"
if [ "$phase" = yes ]; then
  "$bench" phase --server "$url"
fi
