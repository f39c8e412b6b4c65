#!/usr/bin/env bash
# Builds the fuzz targets with clang (the whole tree instrumented with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each, one after
# the other, on a copy of its seed corpus in fuzz/corpus/<target>/.
#
#   bash scripts/fuzz.sh [--build-dir DIR] [--seconds N] [--runs N] [--seed N] [--jobs N] [target ...]
#
# --build-dir DIR  builds in DIR (default build-fuzz/ in the source tree); a
#              tree that DIR holds already keeps its settings, so the
#              sanitised tree of scripts/test.sh serves as it is
# --seconds N  stops each target after N seconds (default 10)
# --runs N     stops each target after N executions instead
# --seed N     the same inputs in the same order at every run (default: new ones)
# --jobs N     N processes fuzz each target at once, sharing its corpus; with
#              --runs each makes its share of the executions
# target       msg_file or fuzz_msg_file; every target when none is given
#
# Prints one line per target (executions, findings) and exits non-zero when
# any target wrote a crash, leak, timeout or out-of-memory input. Everything
# lands under the build folder: the build, <build>/runs/<target>/corpus (the
# copy that the run grows) and the inputs of the findings beside it.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."

build="build-fuzz"
seconds=10
runs=
seed=0
jobs=1
targets=()
while (($#)); do
    case $1 in
    --build-dir)
        build=${2:?--build-dir needs a folder}
        # A relative folder is the caller's, wherever the script is.
        [[ $build == /* ]] || build=$caller/$build
        shift 2
        ;;
    --seconds)
        seconds=${2:?--seconds needs a number}
        shift 2
        ;;
    --runs)
        runs=${2:?--runs needs a number}
        shift 2
        ;;
    --seed)
        seed=${2:?--seed needs a number}
        shift 2
        ;;
    --jobs)
        jobs=${2:?--jobs needs a number}
        shift 2
        ;;
    -h | --help)
        sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "fuzz.sh: unknown option $1" >&2
        exit 2
        ;;
    *)
        targets+=("${1#fuzz_}")
        shift
        ;;
    esac
done
if ((${#targets[@]} == 0)); then
    for source in fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name#fuzz_}")
    done
fi
for target in "${targets[@]}"; do
    if [[ ! -f fuzz/fuzz_$target.cpp ]]; then
        echo "fuzz.sh: no fuzz target $target (fuzz/fuzz_$target.cpp)" >&2
        exit 2
    fi
done

# The sanitisers come with PAVRIX_FUZZ (the top CMakeLists.txt). A new tree
# holds only what the targets need, with line tables for the reports.
configure=(-DPAVRIX_FUZZ=ON)
if [[ ! -f $build/CMakeCache.txt ]]; then
    configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
        -DPAVRIX_TESTS=OFF -DPAVRIX_BENCH=OFF -DPAVRIX_PACKAGE=OFF)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

if [[ -n $runs ]]; then
    limit=(-runs="$(((runs + jobs - 1) / jobs))")
else
    limit=(-max_total_time="$seconds")
fi
if ((jobs > 1)); then
    # Each job writes its own log, fuzz-<n>.log, which the run's log gathers.
    limit+=(-jobs="$jobs" -workers="$jobs")
fi

# The program's own folders (settings, language file) point into the run's folder.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
summary=()
scratch=
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    out=$build/runs/$target
    rm -rf "$out"
    mkdir -p "$out/corpus"
    if [[ -d fuzz/corpus/$target ]]; then
        cp -r "fuzz/corpus/$target/." "$out/corpus/"
    fi
    # The targets save files through the atomic save, which flushes each one to
    # disk: in memory (/dev/shm) the flushes cost nothing.
    scratch=$(mktemp -d "${FUZZ_SCRATCH:-/dev/shm}/pavrix-fuzz.XXXXXX" 2>/dev/null || mktemp -d "$(cd "$out" && pwd)/scratch.XXXXXX")
    start=$(date +%s)
    status=0
    (cd "$out" && TMPDIR="$scratch" "../../bin/fuzz_$target" "${limit[@]}" -seed="$seed" -timeout=20 \
        -print_final_stats=1 -artifact_prefix=./ corpus) >"$out/log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - start))
    rm -rf "$scratch"
    # With --jobs the run's log also gathers the jobs' logs: the sum counts each job once.
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" |
        awk '{ n += $1 } END { if (NR) print n }')
    findings=$(find "$out" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    # A run that ends in error without leaving an input (a start-up failure) counts too.
    if ((status != 0 && findings == 0)); then
        findings=1
    fi
    line=$(printf '%-20s %10s executions %5ss %2s findings' "$target" "${executions:-?}" \
        "$elapsed" "$findings")
    if ((findings > 0)); then
        failed=1
        line+="  (see $out/log)"
    fi
    summary+=("$line")
    echo "$line"
done

echo
echo "Fuzz summary:"
printf '  %s\n' "${summary[@]}"
exit "$failed"
