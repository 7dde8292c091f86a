#!/usr/bin/env bash
# A program built with the flags pkg-config gives for the installed reader.
# Usage: build.sh OUTPUT [PACKAGE] (PKG_CONFIG_PATH names the installed .pc
# file; PACKAGE is rtfreader, the default, or rtfreader-qt6).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# A static reader brings its private requirements, hence --static.
read -r -a flags <<< "$(pkg-config --static --cflags --libs "${2:-rtfreader}")"
g++ -std=c++17 -fPIC "$here/../main.cpp" -o "$1" "${flags[@]}"
