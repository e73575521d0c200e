#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12, as root) and builds into ./build.
# Quick when everything is already there: apt-get runs only for packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libuchardet-dev
    fonts-wqy-microhei adwaita-icon-theme hicolor-icon-theme
    xvfb xauth xdotool x11-utils xdg-utils openssl python3 libxcb1-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=${ONDREL_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja "$@"
fi
cmake --build "$build" -j"$(nproc)"
