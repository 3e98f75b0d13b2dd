#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_*.cc) with clang and runs each
# for a bounded time on a scratch copy of its seed corpus, as many at once
# as there are processors. Runs them all and fails when any crashes, hangs,
# runs out of memory or does not build.
#
#   fuzz/run.sh [SECONDS]        seconds per target, default 60
#
# Environment:
#   ZENTRACK_FUZZ_BUILD_DIR  build folder (default: build-fuzz in the source tree)
#   ZENTRACK_FUZZ_JOBS       build parallelism (default 6)
#   ZENTRACK_FUZZ_TARGETS    space-separated subset of target names to run
#   ZENTRACK_FUZZ_PARALLEL   targets run at once (default: nproc)
#
# Seed corpora: tests/*/fuzz-corpus/<name>/ for target fuzz_<name>; the
# element-file target may also keep its seeds directly in
# tests/orbit/fuzz-corpus/. Crash, timeout and leak reproducers are kept in
# the build folder's fuzz-artifacts/<target>/.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZENTRACK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${ZENTRACK_FUZZ_JOBS:-6}"

cxx="${CXX:-}"
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null; then cxx="$candidate"; break; fi
    done
fi
if [ -z "$cxx" ]; then
    echo "fuzz: clang++ not found" >&2
    exit 2
fi

targets=()
if [ -n "${ZENTRACK_FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$ZENTRACK_FUZZ_TARGETS"
else
    for src in "$root"/fuzz/fuzz_*.cc; do
        [ -e "$src" ] || continue
        targets+=("$(basename "$src" .cc)")
    done
fi
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz: no targets in $root/fuzz" >&2
    exit 2
fi

# _GLIBCXX_ASSERTIONS adds bounds checks to std::array, std::vector and
# std::string, so an index past the end of a fixed array fails at once
# even where AddressSanitizer sees no red zone.
cmake -S "$root" -B "$build" \
    -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS \
    -DZENTRACK_FUZZ=ON \
    -DZENTRACK_BUILD_TESTS=OFF \
    -DZENTRACK_BUILD_BENCH=OFF \
    -DZENTRACK_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"$jobs"

# The seed corpus of a target: tests/<subsystem>/fuzz-corpus/<name>/, or
# for the element file the files of tests/orbit/fuzz-corpus/ itself.
corpus_for() {
    local name="${1#fuzz_}" dir
    for dir in "$root"/tests/*/fuzz-corpus/"$name"; do
        if [ -d "$dir" ]; then echo "$dir"; return; fi
    done
    if [ "$name" = element_file ] && [ -d "$root/tests/orbit/fuzz-corpus" ]; then
        echo "$root/tests/orbit/fuzz-corpus"
    fi
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs one target in the background of the caller; its log and status go
# to the scratch folder.
run_target() {
    local target="$1" seeds work artifacts
    seeds="$(corpus_for "$target")"
    work="$scratch/$target"
    mkdir -p "$work"
    if [ -n "$seeds" ]; then
        find "$seeds" -maxdepth 1 -type f -exec cp {} "$work"/ \;
    else
        echo "fuzz: $target has no seed corpus; starting empty" >&2
    fi
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$artifacts"
    echo "== $target: ${seconds}s, $(find "$work" -type f | wc -l) seeds${seeds:+ from ${seeds#"$root"/}}"
    # The readers of orbit mean-elements messages get inputs of many
    # objects too, beyond libFuzzer's default of 4 KB.
    local length=()
    case "$target" in fuzz_omm_*) length=(-max_len=131072) ;; esac
    if "$build/$target" "$work" "${length[@]}" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        >"$scratch/$target.log" 2>&1; then
        echo 0 >"$scratch/$target.status"
    else
        echo 1 >"$scratch/$target.status"
    fi
    echo "$(find "$work" -type f | wc -l)" >"$scratch/$target.corpus"
}

# As many targets at once as there are processors (ZENTRACK_FUZZ_PARALLEL
# overrides), each with its own log, so that CI time grows with the
# number of targets divided by the processors.
parallel="${ZENTRACK_FUZZ_PARALLEL:-$(nproc)}"
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait || true

failed=()
for target in "${targets[@]}"; do
    if [ "$(cat "$scratch/$target.status" 2>/dev/null || echo 1)" = 0 ]; then
        echo "== $target"
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$scratch/$target.log" || true
        echo "   corpus now $(cat "$scratch/$target.corpus") files"
    else
        echo "fuzz: $target FAILED; reproducer in $build/fuzz-artifacts/$target/" >&2
        tail -n 60 "$scratch/$target.log" >&2
        failed+=("$target")
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzz: failed targets: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a fault"
