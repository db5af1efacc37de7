#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset) and runs each one
# for SECONDS seconds over a scratch copy of its seeds, so that a run never adds
# files to the repository. Exits non-zero if any target finds a fault; the
# inputs that did it are kept in build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
'' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build-fuzz/findings
mkdir -p "$findings"

failed=()
for target in reader reader_file yomi html encoding template; do
    echo "== fuzzing $target for $seconds s"
    cp -R "fuzz/corpus/$target" "$scratch/$target"
    length=()
    # The file entry point is worth inputs past its read block.
    [ "$target" = reader_file ] && length=(-max_len=4194304)
    dict=fuzz/wordlist.dict
    [ "$target" = template ] && dict=fuzz/template.dict
    if ! UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/fuzz/${target}_fuzzer" "$scratch/$target" "${length[@]}" \
        -dict="$dict" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-"; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]}; the inputs are in $findings/" >&2
    ls -l "$findings" >&2
    exit 1
fi
echo "Fuzzing found nothing."
