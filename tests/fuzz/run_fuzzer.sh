#!/bin/sh
# Runs one libFuzzer target on its checked-in seed corpus, with the format's keys as a dictionary
# when DICTIONARY exists. Usage:
#   run_fuzzer.sh FUZZER RUNS CORPUS DICTIONARY WORKDIR GROWN ARTIFACTS
# Without VERDALO_FUZZ_SECONDS (make test): RUNS inputs from the fixed seed 1, so that every run
# tries the same inputs. With it (make fuzz): that many seconds from VERDALO_FUZZ_SEED, keeping
# the new inputs it finds in GROWN for the next time.
# An input that crashes, leaks, hangs or runs out of memory is kept in ARTIFACTS, its path is
# printed and the run fails; once the fault is mended the input goes into CORPUS.
set -u
fuzzer=$1 runs=$2 corpus=$3 dictionary=$4 work=$5 grown=$6 artifacts=$7
rm -rf "$work"
mkdir -p "$work/found" "$artifacts"
if [ -n "${VERDALO_FUZZ_SECONDS:-}" ]; then
    seed=${VERDALO_FUZZ_SEED:?make fuzz sets the seed}
    mkdir -p "$grown"
    found=$grown
    set -- -max_total_time="$VERDALO_FUZZ_SECONDS" -seed="$seed"
    echo "fuzzing for $VERDALO_FUZZ_SECONDS s from seed $seed"
else
    found=$work/found
    set -- -runs="$runs" -seed=1
fi
[ -f "$dictionary" ] && set -- "$@" -dict="$dictionary"
if "$fuzzer" "$@" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$found" "$corpus" >"$work/log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$work/log" | tail -n 2
    exit 0
fi
tail -n 60 "$work/log"
kept=$(sed -n "s/.*Test unit written to \(.*\)$/\1/p" "$work/log")
if [ -n "$kept" ]; then
    echo "the failing input is kept in $kept"
else
    echo "the fuzzer failed without writing its input (its log: $work/log)"
fi
exit 1
