#!/usr/bin/env bash
# A program built with the flags pkg-config gives for the installed reader.
# Usage: build.sh OUTPUT (PKG_CONFIG_PATH names the installed .pc file).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# A static reader brings its private requirements, hence --static.
read -r -a flags <<< "$(pkg-config --static --cflags --libs rtfreader)"
g++ -std=c++17 -fPIC "$here/../main.cpp" -o "$1" "${flags[@]}"
