#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12) and builds into ./build (or
# $ONDREL_BUILD_DIR).
#   scripts/setup.sh [--target TARGET]... [cmake options, e.g. -DONDREL_BUILD_BENCH=OFF]
# With every package installed, apt is not called (no root needed). The build folder is
# configured the first time, and again whenever options are given, so that they take effect in
# a folder that exists already; the build itself is only what changed: every target, or only
# the targets named with --target (and what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools
    # The interface's languages: Qt's own Chinese texts (qtbase_zh_CN.qm, embedded at build
    # time), lupdate and lrelease, and the CMake package that runs lrelease.
    qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
    # Icons of themes and desktop entries are often SVG only; Qt reads them through the
    # plug-ins in this package (the build itself does not link Qt Svg).
    libqt6svg6
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libuchardet-dev
    # The pinyin readings' table is made from ICU's Han-Latin transform by a tool of ours, and
    # tested against it; the program itself does not link ICU.
    libicu-dev
    # Without a CJK font every Chinese text is drawn as boxes.
    fonts-wqy-microhei adwaita-icon-theme hicolor-icon-theme
    # The end-to-end tests: a virtual X server, a window manager helper built on xcb, xdotool.
    xvfb xauth xdotool x11-utils xdg-utils libxcb1-dev
    # A real window manager for the scenario that drags and hovers under one.
    openbox
    # Native Wayland: Qt's plug-in for it, and for its end-to-end test a headless compositor
    # and its screenshot tool.
    qt6-wayland sway grim
    # The format check of the test suite (the tree follows clang-format 14, Debian 12's).
    clang-format
    openssl python3
    # The installation test checks the desktop entry with it.
    desktop-file-utils
    # A real XEmbed tray on the test display, for the tray icon's end-to-end test.
    trayer
    # The screen reader scenario: a private session bus (dbus-run-session), the accessibility
    # bus and registry it activates, and the AT-SPI client library for Python.
    dbus-daemon at-spi2-core python3-pyatspi
)
ensure_packages setup "${packages[@]}"

targets=()
options=()
while (($#)); do
    case $1 in
    --target)
        (($# >= 2)) || { echo "setup: --target needs a target name" >&2; exit 2; }
        targets+=(--target "$2")
        shift 2
        ;;
    *)
        options+=("$1")
        shift
        ;;
    esac
done

build=${ONDREL_BUILD_DIR:-build}
if ((${#options[@]})) || [ ! -f "$build/build.ninja" ]; then
    echo "setup: configuring $build${options[*]:+ with ${options[*]}}"
    cmake -S . -B "$build" -G Ninja "${options[@]}"
fi
echo "setup: building $build${targets[*]:+ (${targets[*]})}"
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
