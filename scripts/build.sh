#!/usr/bin/env bash
# Configures and builds the checker (and its tests and benchmark) in build/,
# against Qt 5; with RTFREADER_QT_MAJOR=6 against Qt 6, in build-qt6/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/builddir.sh"
major="${RTFREADER_QT_MAJOR:-5}"
build="$(build_dir "$major")"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRTFREADER_QT_MAJOR="$major" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
