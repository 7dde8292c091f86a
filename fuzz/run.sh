#!/usr/bin/env bash
# Runs a fuzzer for a bounded time over a seed corpus. The reader's seeds are
# the test fixtures, the minimised inputs of earlier findings (fuzz/seeds)
# and the shared corpus of real RTF files, with a dictionary of every keyword
# the reader knows; the metafile plug-in's seeds are the metafiles its test
# makes and finds in the shared corpus.
# usage: run.sh FUZZER SECONDS [MAX_LEN]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzzer="$1"
seconds="$2"
max_len="${3:-262144}"
build="$(cd "$(dirname "$fuzzer")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/new" "$work/seeds" "$work/artifacts"
options=()
case "$(basename "$fuzzer")" in
fuzz_metafile)
    # The test writes every metafile it reads; its verdict does not matter here.
    VLM_METAFILE_SEED_DIR="$work/seeds" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        "$build/tests/tst_metafile" >/dev/null 2>&1 || true
    ;;
*)
    find "$root/tests" -name '*.rtf' -exec cp {} "$work/seeds/" \; 2>/dev/null || true
    cp "$root/fuzz/seeds/"* "$work/seeds/" 2>/dev/null || true
    if [ -d "$root/../shared/corpus" ]; then
        find "$root/../shared/corpus" -name '*.rtf' -size -512k | while read -r file; do
            cp "$file" "$work/seeds/$(echo "$file" | md5sum | cut -c1-16).rtf"
        done
    fi
    # The dictionary: every keyword of rtf/keywords.h as libFuzzer writes
    # strings (the list's C escapes stay, a line feed becomes \x0A), and a
    # few pieces words are seldom without: braces, an ignorable group, two
    # escapes.
    {
        grep -o 'KEYWORD("[^"]*"' "$root/rtf/keywords.h" | sed -e 's/^KEYWORD(//' -e 's/\\n"$/\\x0A"/' \
            | awk '{ printf "kw%d=%s\n", NR, $0 }'
        printf 'open="{"\nclose="}"\nskip="{\\\\*"\nhex="\\\\\x27e9"\nunicode="\\\\u8364?"\n'
    } >"$work/keywords.dict"
    options+=(-dict="$work/keywords.dict")
    ;;
esac
echo "$(ls "$work/seeds" | wc -l) seeds"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
"$fuzzer" "$work/new" "$work/seeds" "${options[@]}" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len="$max_len" \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?
grep -v 'XDG_RUNTIME_DIR' "$work/log" | tail -n 40
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/artifacts/"* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzzer found a problem (artifacts in $build/fuzz-artifacts)"
    exit 1
fi
echo "fuzzing: no crash, leak, hang or sanitizer report"
