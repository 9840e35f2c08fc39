#!/usr/bin/env bash
# Builds the libFuzzer targets of the loaders (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes each target's seeds with the product's own writers, and fuzzes every
# target for a while, as many at once as the machine has cores. A crash, a sanitizer report, a broken
# invariant, a hang (10 s on one input) or a memory blow-up (2 GB) fails the run; the input that did it is
# kept to replay with `<target> <file>`.
# Usage: tools/fuzz.sh [seconds per target, default 30] [target...]   (default: every target)
# Under $LUMENOR_BUILD_ROOT/fuzz (default build/fuzz): the build, seeds/, corpus/ (kept between runs, so
# longer local runs build on earlier ones), artifacts/ and logs/. With LUMENOR_FUZZ_BUILD naming a build
# tree that already holds the targets (tools/test.sh's sanitizer build), that tree is used as it is.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${LUMENOR_BUILD_ROOT:-$root/build}/fuzz
seconds=${1:-30}
[ $# -gt 0 ] && shift
"$root/tools/install-deps.sh"

if [ -n "${LUMENOR_FUZZ_BUILD:-}" ]; then
    programs=$LUMENOR_FUZZ_BUILD/fuzz
    cmake --build "$LUMENOR_FUZZ_BUILD" --target lumenor_fuzzers -j "$(nproc)"
else
    if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer - -o "${TMPDIR:-/tmp}/lumenor-fuzz-probe.$$" 2>/dev/null; then
        echo "clang++ with libFuzzer is needed (Debian: clang libclang-rt-dev)" >&2
        exit 1
    fi
    rm -f "${TMPDIR:-/tmp}/lumenor-fuzz-probe.$$"
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMENOR_SANITIZE=address,undefined,fuzzer-no-link -DLUMENOR_BUILD_FUZZERS=ON \
        -DLUMENOR_BUILD_TESTS=OFF -DLUMENOR_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir" --target lumenor_fuzzers -j "$(nproc)"
    programs=$dir/fuzz
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$programs"/*Fuzzer; do
        targets+=("$(basename "$program")")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1

# One target's run; its outcome goes to its log and a result file.
fuzz_one() {
    local target=$1
    local program=$programs/$target
    local seeds=$dir/seeds/$target
    local corpus=$dir/corpus/$target
    local artifacts=$dir/artifacts/$target
    local log=$dir/logs/$target.log
    rm -rf "$seeds" "$artifacts"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    "$program" -write_seeds="$seeds" >"$log" 2>&1

    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/")
    local dictionary
    dictionary=$(find "$root/fuzz" -name "$target.dict" | head -n 1)
    [ -n "$dictionary" ] && options+=(-dict="$dictionary")

    if "$program" "${options[@]}" "$corpus" "$seeds" >>"$log" 2>&1; then
        echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs" \
            "in ${seconds}s, corpus $(find "$corpus" -type f | wc -l) files" >"$log.result"
    else
        echo "FAILED" >"$log.result"
    fi
}

running=0
for target in "${targets[@]}"; do
    fuzz_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

failed=()
for target in "${targets[@]}"; do
    log=$dir/logs/$target.log
    if [ "$(cat "$log.result" 2>/dev/null)" != "FAILED" ] && [ -s "$log.result" ]; then
        cat "$log.result"
    else
        echo "$target FAILED (log: $log, inputs: $dir/artifacts/$target/)"
        tail -n 40 "$log"
        failed+=("$target")
    fi
    rm -f "$log.result"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}"
    exit 1
fi
