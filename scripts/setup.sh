#!/usr/bin/env bash
# Installs the Debian 12 packages the checker, its tests and its fuzzer need,
# for Qt 5 and for Qt 6;
# the example viewer's test runs on a virtual X display (xvfb, xauth).
# Does nothing when they are all present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qtbase5-dev
    libicu-dev
    libpoppler-qt5-dev
    zlib1g-dev
    libwmf-dev libemf2svg-dev libqt5svg5-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libpoppler-qt6-dev qt6-svg-dev
    fonts-dejavu-core fonts-liberation2
    clang libclang-rt-14-dev
    xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
