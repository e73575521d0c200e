#!/usr/bin/env bash
# Installs what is missing, builds, and starts the launcher from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "ondrel: no display to show the window on; run it under Xvfb: xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
exec "${ONDREL_BUILD_DIR:-build}/ondrel" "$@"
