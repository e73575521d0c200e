#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (only what changed) and runs each of them. clang is
# installed first when it is missing (as root; anyone else is told what to install).
#   scripts/fuzz.sh [--no-build] [--only TARGET] [--runs N] SECONDS
# SECONDS bounds every target's run; --runs N stops a target after N executions instead when
# that comes first. The build folder is $ONDREL_FUZZ_BUILD (default: build-fuzz in the
# repository). The committed seeds stay untouched: inputs found on the way collect in
# <build>/corpus/<target>, crashes in <build>/artifacts/<target>/. Exits non-zero when any
# target crashed, broke an invariant, ran out of memory or hung on one input.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${ONDREL_FUZZ_BUILD:-$repo/build-fuzz}
targets=(fuzz_shelllink fuzz_desktopentry fuzz_droppayload fuzz_title)

do_build=1
runs=-1
seconds=
while (($#)); do
    case $1 in
    --no-build) do_build=0 ;;
    --only) targets=("$2"); shift ;;
    --runs) runs=$2; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) seconds=$1 ;;
    esac
    shift
done
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    echo "usage: scripts/fuzz.sh [--no-build] [--only TARGET] [--runs N] SECONDS" >&2
    exit 2
fi

if ((do_build)); then
    # clang and its fuzzer runtime are not part of the normal set-up.
    source "$repo/scripts/packages.sh"
    ensure_packages fuzz clang libclang-rt-14-dev
    if [ ! -f "$build/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DONDREL_BUILD_FUZZ=ON -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build "$build" -j2 --target "${targets[@]}"
fi

failed=()
for target in "${targets[@]}"; do
    exe=$build/fuzz/$target
    if [ ! -x "$exe" ]; then
        echo "fuzz: $exe is missing (run without --no-build)" >&2
        failed+=("$target")
        continue
    fi
    work=$build/corpus/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$work" "$artifacts"
    log=$build/$target.log
    echo "fuzz: $target for ${seconds}s"
    # New inputs go to the first folder; the committed seeds are only read.
    # A UBSan report aborts the run (no recovery) so that libFuzzer keeps the input.
    if UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
        "$exe" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "$repo/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -2 || true
    else
        echo "fuzz: $target FAILED, see $log and $artifacts/" >&2
        tail -40 "$log" >&2
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran clean"
