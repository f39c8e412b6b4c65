#!/usr/bin/env bash
# Sets up, builds and runs every test; then runs them all again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and each
# fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
# A short run of each benchmark, which the plain run leaves out.
ctest --test-dir build -C Bench -L bench --output-on-failure --timeout 300

# Any finding fails its test: UBSan does not recover, ASan stops at the first
# error, and LeakSanitizer checks every test program at its exit (the suite
# needs no suppressions). The build runs the test binaries too, to list their
# cases, so the options hold for it as well.
(
    export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
    # The package is built and checked from the normal tree: its sanitised
    # copy would link the sanitizer runtimes and add nothing to the check.
    bash scripts/build.sh build-asan -DPAVRIX_BENCH=OFF -DPAVRIX_PACKAGE=OFF \
        "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 600
)

# A fixed seed: the smoke run tries the same inputs at every run, so that it
# fails for a fault of the code and not by chance; scripts/fuzz.sh explores.
bash scripts/fuzz.sh --seconds 3 --seed 1
