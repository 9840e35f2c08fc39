#!/bin/sh
# Instructions per stereo frame of the plug-in's process entry for the five cost scenarios at blocks 32 and
# 256, counted by callgrind over one second of audio after settling. Usage (from the source root):
#   bench/scenario/callgrind-all.sh [build/linux]
build=${1:-build/linux}
out=$(mktemp -d)
for block in 256 32; do
    for scenario in defaults filter24 xlfo48 four48 silent; do
        valgrind --tool=callgrind --toggle-collect='*clapProcess*' --dump-instr=no \
            --callgrind-out-file="$out/$scenario.$block" "$build/bench/lumenor-scenario" "$scenario" "$block" \
            >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
        frames=$(sed -n 's/.*: \([0-9]*\) frames.*/\1/p' "$out/log")
        ir=$(callgrind_annotate "$out/$scenario.$block" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
        echo "$scenario block $block: $(awk -v i="$ir" -v f="$frames" 'BEGIN { printf "%.1f", i / f }') Ir/frame"
    done
done
rm -rf "$out"
