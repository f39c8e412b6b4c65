#!/usr/bin/env bash
# Sets up, builds and runs every test (build/, line tables only);
# then builds the tree once more with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzzer's coverage (build-san/), runs
# every test there, and runs each fuzz target of that same tree for a few
# seconds. Each step prints the time it took.
set -euo pipefail
cd "$(dirname "$0")/.."

step() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "test.sh: $name took $((SECONDS - start)) s"
}

step setup bash scripts/setup.sh
# A failure of the plain run is found again in the sanitised tree, whose line
# tables name the place: the plain tree keeps only line tables too (what the
# package's debug symbols, which its test checks, need), and saves the time of
# full debug information.
step "plain build" bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
export QT_QPA_PLATFORM=offscreen
# Most tests wait on a peer or a timer and use a fraction of a processor: a
# small machine runs at least four at once (on two cores the suite then uses
# about half of them, sanitised too).
jobs=$(nproc)
if ((jobs < 4)); then
    jobs=4
fi
step "plain tests" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
# A short run of each benchmark, which the plain run leaves out; its figures
# are not judged here, so the benchmarks may share the processors.
step benchmarks ctest --test-dir build -C Bench -L bench --output-on-failure -j "$jobs" --timeout 300

# Any finding fails its test: UBSan does not recover, ASan stops at the first
# error, and LeakSanitizer checks every test program at its exit (the suite
# needs no suppressions). The build runs the test binaries too, to list their
# cases, so the options hold for it as well. The package is built and checked
# from the plain tree: its sanitised copy would link the sanitizer runtimes
# and add nothing to the check.
(
    export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export CC=clang CXX=clang++
    step "sanitised build" bash scripts/build.sh build-san -DPAVRIX_FUZZ=ON \
        -DPAVRIX_BENCH=OFF -DPAVRIX_PACKAGE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    step "sanitised tests" ctest --test-dir build-san --output-on-failure -j "$jobs" --timeout 600
)

# The fuzz targets of the same tree. A fixed seed: the smoke run tries the
# same inputs at every run, so that it fails for a fault of the code and not
# by chance; scripts/fuzz.sh explores.
step "fuzz smoke" bash scripts/fuzz.sh --build-dir build-san --seconds 3 --seed 1
