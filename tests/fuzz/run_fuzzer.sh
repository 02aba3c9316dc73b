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
# libFuzzer starts from its seeds smallest first, and those of one size in the folder's order,
# which differs from disk to disk.
ties=$(find "$corpus" -type f -printf '%s\n' | sort -n | uniq -d | tr '\n' ' ')
if [ -n "$ties" ]; then
    echo "seeds in $corpus share a size ($ties bytes): each needs a size of its own"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work" "$artifacts"
if [ -n "${VERDALO_FUZZ_SECONDS:-}" ]; then
    seed=${VERDALO_FUZZ_SEED:?make fuzz sets the seed}
    mkdir -p "$grown"
    ln -s "$grown" "$work/found"
    set -- -max_total_time="$VERDALO_FUZZ_SECONDS" -seed="$seed"
    echo "fuzzing for $VERDALO_FUZZ_SECONDS s from seed $seed"
else
    mkdir "$work/found"
    set -- -runs="$runs" -seed=1 -reload=0
fi
[ -f "$dictionary" ] && ln -s "$dictionary" "$work/dictionary" && set -- "$@" -dict=dictionary
ln -s "$fuzzer" "$work/fuzzer"
ln -s "$corpus" "$work/seeds"
ln -s "$artifacts" "$work/artifacts"

# libFuzzer mutates with the values its target compares, addresses among them, and the addresses
# move with the layout of the process: where the system places it, and how long the arguments and
# the environment at the top of its stack are. The same seed would try other inputs from one run
# to the next, and a fault would turn up on one machine and not on another. So the fuzzer starts
# in its folder, with the same short arguments and the same environment everywhere, and at a fixed
# layout where the machine lets a program ask for one; nor does it re-read its corpus by the clock.
layout=
if setarch -R true 2>/dev/null; then
    layout="setarch -R"
else
    echo "this machine does not let a program fix its address layout: the inputs differ from run to run"
fi
if (cd "$work" && env -i PATH=/usr/local/bin:/usr/bin:/bin "ASAN_OPTIONS=${ASAN_OPTIONS:-}" \
        "UBSAN_OPTIONS=${UBSAN_OPTIONS:-}" $layout ./fuzzer "$@" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=artifacts/ found seeds) >"$work/log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$work/log" | tail -n 2
    exit 0
fi
tail -n 60 "$work/log"
kept=$(sed -n "s/.*Test unit written to artifacts\/\(.*\)$/\1/p" "$work/log")
if [ -n "$kept" ]; then
    echo "the failing input is kept in $artifacts/$kept"
else
    echo "the fuzzer failed without writing its input (its log: $work/log)"
fi
exit 1
