#!/usr/bin/env bash
# Builds and runs the whole test suite: Linux release, Linux with AddressSanitizer and
# UndefinedBehaviorSanitizer (the same clang build also carries the loaders' fuzz targets, which then run for
# a short time each), the threading tests under ThreadSanitizer, and the Windows build under Wine.
# Usage: tools/test.sh [linux|asan|tsan|windows|fuzz]...   (default: linux asan tsan windows; asan fuzzes too,
# fuzz alone only fuzzes)
# Compiler output is cached by ccache outside the clone ($LUMENOR_CCACHE_DIR, default
# ~/.cache/lumenor-ccache), so a machine that ran the suite before rebuilds only what changed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMENOR_BUILD_ROOT:-$root/build}
jobs=$(nproc)
"$root/tools/install-deps.sh"

export CCACHE_DIR=${LUMENOR_CCACHE_DIR:-$HOME/.cache/lumenor-ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Precompiled headers: the cache must accept them and not hash their time stamps.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure() { # dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
}

run_linux() {
    configure "$build/linux"
    cmake --build "$build/linux" -j "$jobs"
    ctest --test-dir "$build/linux" -j "$jobs" --output-on-failure
}

# One clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzers' coverage: the test suite
# and the fuzz targets share every object.
sanitized_build=$build/asan
configure_sanitized() {
    CC=clang CXX=clang++ configure "$sanitized_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
        -DLUMENOR_SANITIZE=address,undefined,fuzzer-no-link -DLUMENOR_BUILD_FUZZERS=ON -DLUMENOR_BUILD_BENCH=OFF
}

run_asan() {
    configure_sanitized
    cmake --build "$sanitized_build" -j "$jobs"
    # The factory library's renders (label "long") take several times longer under the sanitizers than in
    # the release run, which plays all of them; here the "_Best of" folder stands for the library.
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$sanitized_build" -j "$jobs" --output-on-failure -LE long
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$sanitized_build/tests/lumenor_tests" --gtest_filter='Library/FactoryRender.*/_Best_of_*'
    run_fuzz
}

run_tsan() {
    configure "$build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
        -DLUMENOR_SANITIZE=thread -DLUMENOR_BUILD_BENCH=OFF
    cmake --build "$build/tsan" -j "$jobs" --target lumenor_thread_tests
    # Tests that run several threads carry one of these words in their names.
    TSAN_OPTIONS=halt_on_error=1 "$build/tsan/tests/lumenor_thread_tests" \
        --gtest_filter='*LockFreeQueue*:*Threads*:*Concurrent*'
}

run_fuzz() {
    # Every loader's fuzz target for a short fixed time, from seeds the product's own writers produce.
    LUMENOR_FUZZ_BUILD=$sanitized_build "$root/tools/fuzz.sh" "${LUMENOR_FUZZ_SECONDS:-30}"
}

run_windows() {
    configure "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW.cmake" -DLUMENOR_BUILD_BENCH=OFF
    cmake --build "$build/windows" -j "$jobs"
    # A crash must end the test program, not wait in Wine's debugger until the job's time runs out.
    export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDLLOVERRIDES=winedbg.exe=d
    if [ ! -d "$WINEPREFIX" ]; then
        wineboot --init >/dev/null 2>&1 || true
        # The server that created the prefix has no display; windows made before it ends fail.
        wineserver -w || true
    fi
    # The editor's window tests need a display: Wine draws its windows on an X server.
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest --test-dir "$build/windows" --output-on-failure \
        --timeout 1800
}

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(linux asan tsan windows)
for target in "${targets[@]}"; do
    echo "== $target ($(date +%T))"
    "run_$target"
done
echo "== done ($(date +%T))"
