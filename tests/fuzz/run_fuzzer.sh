#!/bin/sh
# Runs one libFuzzer target for a while on a fresh corpus seeded from the generated assets and
# the kept regression inputs, with the format's keys as a dictionary when DICTIONARY exists. Usage:
#   run_fuzzer.sh FUZZER SECONDS WORKDIR REGRESSIONS DICTIONARY RESOURCES PATTERN...
# The fuzzer's own chatter (and the loaders' log lines) go to WORKDIR/log; on a failure its end
# is printed, and the crashing input is left in WORKDIR for keeping under REGRESSIONS.
set -u
fuzzer=$1 seconds=$2 work=$3 regressions=$4 dictionary=$5 resources=$6
shift 6
rm -rf "$work"
mkdir -p "$work/corpus" "$work/seeds"
for pattern in "$@"; do
    for file in "$resources"/$pattern; do
        [ -f "$file" ] && cp "$file" "$work/seeds/"
    done
done
[ -d "$regressions" ] || regressions=
if [ -z "$(ls -A "$work/seeds")" ] && [ -z "$regressions" ]; then
    echo "no seed files for $* in $resources"
    exit 1
fi
[ -f "$dictionary" ] || dictionary=
if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" ${dictionary:+-dict="$dictionary"} "$work/corpus" "$work/seeds" ${regressions:+"$regressions"} >"$work/log" 2>&1; then
    grep -E "^stat::number_of_executed_units|Done [0-9]+ runs" "$work/log" | tail -n 2
    exit 0
fi
tail -n 60 "$work/log"
ls "$work" | grep -E "^(crash|leak|timeout|oom)-" | sed "s|^|kept in $work/: |"
exit 1
