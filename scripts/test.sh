#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in lanes, each timed:
#   1. set-up and build: packages installed when missing, build/ (or $ONDREL_BUILD_DIR) built;
#   2. the test suite through ctest there;
#   3. the Debian package: built from build/, checked by lintian, appstreamcli and
#      desktop-file-validate, installed, used, removed and installed again with apt-get, as
#      root (scripts/deb.sh);
#   4. the fuzz smoke pass: clang installed when missing, every fuzz target for 15 s
#      (build-fuzz/);
#   5. the Windows build: its libraries built once into a cache outside the clone, the program
#      and its tests cross-built with mingw-w64 (build-windows/), the tests run under Wine, the
#      portable zip made (scripts/windows.sh);
#   6. the test suite again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-asan/; the end-to-end tests on a real X server left out).
# Every lane runs even when another failed (the suite only when its build succeeded); the exit
# status is non-zero when any lane failed. A table of the lanes' times ends the output.
#   scripts/test.sh [ctest arguments]           every lane; ctest arguments (-R name, -L label,
#                                               ...) go to every run of a suite: lanes 2, 5
#                                               and 6
#   scripts/test.sh --quick [ctest arguments]   lanes 1 and 2 only
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ONDREL_BUILD_DIR:-build}

quick=0
if [ "${1:-}" = --quick ]; then
    quick=1
    shift
fi

names=()
results=()
seconds=()
failed=0
lane() {
    local name=$1
    shift
    local start result=passed
    start=$(date +%s)
    echo "== test.sh: $name"
    "$@" || result=FAILED
    names+=("$name")
    results+=("$result")
    seconds+=($(($(date +%s) - start)))
    echo "== test.sh: $name $result (${seconds[-1]} s)"
    [ "$result" = passed ] || failed=1
}
skip() {
    echo "== test.sh: $1 skipped ($2)"
    names+=("$1")
    results+=("skipped")
    seconds+=(0)
    failed=1
}

total_start=$(date +%s)
lane "set-up and build" scripts/setup.sh
# The fuzz targets run in lane 3 only: a normal build that found a fuzz build registers a run
# of scripts/fuzz.sh in its suite too (label fuzz), which would build there, or install clang.
suite_args=(-LE fuzz "$@")
if [ "${results[-1]}" = passed ]; then
    lane "test suite" ctest --test-dir "$build" --output-on-failure --timeout 600 -j2 \
        "${suite_args[@]}"
else
    skip "test suite" "nothing to test without a build"
fi
if ((!quick)); then
    # Packs what the build lane built; needs the end-to-end helpers of that build.
    if [ "${results[0]}" = passed ]; then
        lane "Debian package" scripts/deb.sh
    else
        skip "Debian package" "nothing to pack without a build"
    fi
    lane "fuzz smoke pass" scripts/fuzz.sh 15
    # After the native build: the Windows end-to-end test drags from a native X11 program.
    lane "Windows build under Wine" scripts/windows.sh all "$@"
    lane "test suite under ASan and UBSan" scripts/sanitize.sh "$@"
fi

echo "== test.sh: times"
for i in "${!names[@]}"; do
    printf '   %-34s %6d s  %s\n' "${names[i]}" "${seconds[i]}" "${results[i]}"
done
printf '   %-34s %6d s\n' total $(($(date +%s) - total_start))
if ((failed)); then
    echo "test.sh: some lanes failed" >&2
    exit 1
fi
echo "test.sh: all passed"
