#!/usr/bin/env bash
# Installs what is missing, builds, installs the launcher for this user and starts it.
# The installation is the standard layout under ~/.local (or $ONDREL_PREFIX): the program in
# bin/, its desktop entry and icons in share/. Its data lives in ~/.local/share/ondrel, not in
# the build folder, so cleaning the build or running this again to upgrade keeps the items.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the launcher is built: its tests and benchmarks are for developers (scripts/test.sh).
scripts/setup.sh --target ondrel
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "ondrel: no display to show the window on; run it under Xvfb: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
build=${ONDREL_BUILD_DIR:-build}
prefix=${ONDREL_PREFIX:-$HOME/.local}
cmake --install "$build" --prefix "$prefix" >/dev/null
exec "$prefix/bin/ondrel" "$@"
