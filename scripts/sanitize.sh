#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (-DONDREL_SANITIZE=ON) into build-asan/ under the repository and runs the test suite there.
#   scripts/sanitize.sh [extra ctest arguments]
# The end-to-end tests (label e2e, real X server and xdotool), the fuzz smoke run, the
# benchmarks and the set-up script test are left out: they test the timing of a real desktop,
# the clang fuzz build, speed and shell scripts, not our memory use.
# Any sanitizer report fails the test that caused it: UBSan aborts, ASan exits non-zero.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ONDREL_ASAN_BUILD:-$repo/build-asan}

start=$(date +%s)
# The set-up script installs what is missing, configures with these options and builds.
# The benchmarks measure speed, which a sanitizer build does not show; leaving them out saves
# a sixth of the build. -O1 with line tables only (-g1) is what the sanitizers' reports need
# (every frame with its file and line) and compiles in about half the time of -O2 -g.
ONDREL_BUILD_DIR=$build "$repo/scripts/setup.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DONDREL_SANITIZE=ON \
    -DONDREL_BUILD_BENCH=OFF
built=$(date +%s)

# Qt, its plug-ins and the system libraries under them (fontconfig, D-Bus, X) keep caches for
# the life of the process; ours must not leak, so only those libraries are excused.
cat >"$build/lsan.supp" <<'SUPP'
leak:libfontconfig.so
leak:libQt6Gui.so
leak:libQt6Core.so
leak:libQt6Widgets.so
leak:libqoffscreen.so
leak:libglib-2.0.so
leak:libicuuc.so
leak:libdbus-1.so
leak:libQt6DBus.so
leak:libQt6XcbQpa.so
leak:libxkbcommon
leak:libX11.so
leak:libxcb
SUPP
# strict_string_checks stays off: libxkbcommon-x11 (under Qt's xcb plug-in) hands strndup an
# unterminated buffer with a length, which that check reports although it is correct.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$build/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
status=0
ctest --output-on-failure --timeout 900 -j2 -LE 'e2e|fuzz|bench|scripts' "$@" || status=$?
end=$(date +%s)
echo "sanitize: build $((built - start)) s, tests $((end - built)) s"
exit $status
