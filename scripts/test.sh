#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the test suite through ctest (build/, or $ONDREL_BUILD_DIR);
#   2. the fuzz smoke pass: every fuzz target for 15 s (clang build in build-fuzz/);
#   3. the test suite again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-asan/; the end-to-end tests on a real X server left out).
# All three run even when one fails; the exit status is non-zero when any of them failed.
#   scripts/test.sh                             everything (about 40 minutes from nothing on 2 cores)
#   scripts/test.sh --quick [ctest arguments]   step 1 only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [ "${1:-}" = --quick ]; then
    quick=1
    shift
fi

scripts/setup.sh
if ((quick)); then
    cd "${ONDREL_BUILD_DIR:-build}"
    exec ctest --output-on-failure --timeout 600 -j2 "$@"
fi

failed=()
step() {
    local name=$1
    shift
    local start
    start=$(date +%s)
    echo "== test.sh: $name"
    if "$@"; then
        echo "== test.sh: $name passed ($(($(date +%s) - start)) s)"
    else
        echo "== test.sh: $name FAILED ($(($(date +%s) - start)) s)"
        failed+=("$name")
    fi
}

# A fuzz build left by scripts/fuzz.sh also registers the smoke pass in the normal suite;
# step 2 runs it here once.
step "test suite" ctest --test-dir "${ONDREL_BUILD_DIR:-build}" --output-on-failure \
    --timeout 600 -j2 -LE fuzz
step "fuzz smoke pass" scripts/fuzz.sh 15
step "test suite under ASan and UBSan" scripts/sanitize.sh

if ((${#failed[@]})); then
    echo "test.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: all passed"
