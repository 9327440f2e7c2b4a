# Twelve sparkly rising chimes for a finished task; one is drawn at random each time, so each has its own
# shape, key and timbre.
# out: EventCompleteSFX1.mp3
# out: EventCompleteSFX2.mp3
# out: EventCompleteSFX3.mp3
# out: EventCompleteSFX4.mp3
# out: EventCompleteSFX5.mp3
# out: EventCompleteSFX6.mp3
# out: EventCompleteSFX7.mp3
# out: EventCompleteSFX8.mp3
# out: EventCompleteSFX9.mp3
# out: EventCompleteSFX10.mp3
# out: EventCompleteSFX11.mp3
# out: EventCompleteSFX12.mp3

# note TIMBRE SEMITONES_FROM_A4 DUR OUT
note() {
    local f
    f="$(hz "$2")"
    case "$1" in
        bell) bell "$4" "$f" "$3" 1 ;;
        celesta) bell "$4" "$f" "$3" 0.5 ;;
        glass) bell "$4" "$f" "$3" 1.7 ;;
        marimba)
            sox -m -v 1.0 "$(src "$(ping sine "$f" "$3" 50)")" \
                -v 0.35 "$(src "$(ping sine "$(calc "$f*3.93")" "$(calc "$3*0.2")" 60)")" \
                -v 0.12 "$(src "$(ping sine "$(calc "$f*9.2")" "$(calc "$3*0.08")" 60)")" \
                -e floating-point -b 32 "$4"
            ;;
        pluck) gen "$4" synth "$3" pluck "$f" 0 0 60 fade 0.001 "$3" "$(calc "$3*0.4")" ;;
        chip) gen "$4" $(ping square "$f" "$3" 40) lowpass 5000 ;;
    esac
}

# chime N TIMBRE ROOT GAP DUR SEMITONES...: notes one after another GAP apart (a "+" joins a note to
# the previous one, for chords), each DUR long, on ROOT (semitones from A4), then a few high sparkles
# near the top, a short room and the finish. LEAD_IN (a file) plays first, for LEAD_TIME seconds.
chime() {
    local n="$1" timbre="$2" root="$3" gap="$4" dur="$5" t=0 i=0 s
    shift 5
    local parts=()
    if [ -n "${LEAD_IN:-}" ]; then
        parts+=(0 0.35 "$LEAD_IN")
        t="$LEAD_TIME"
    fi
    for s in "$@"; do
        if [ "${s:0:1}" = "+" ]; then
            s="${s:1}"
            t="$(calc "$t-$gap")"
        fi
        note "$timbre" "$(calc "$root+$s")" "$dur" "n$n-$i.wav"
        parts+=("$t" 0.5 "n$n-$i.wav")
        t="$(calc "$t+$gap")"
        i=$((i + 1))
    done
    # Sparkles: soft, very high pings scattered just after the last note (fixed seed per chime).
    local k=0 st sf
    while read -r st sf; do
        gen "s$n-$k.wav" $(ping sine "$sf" 0.25 60)
        parts+=("$st" 0.07 "s$n-$k.wav")
        k=$((k + 1))
    done < <(awk -v seed="$n" -v t0="$t" 'BEGIN { srand(seed * 7919);
        for (j = 0; j < 7; j++) printf "%.3f %.0f\n", t0 - 0.1 + rand() * 0.45, 3500 + rand() * 4500 }')
    place "c$n.wav" "${parts[@]}"
    sox "c$n.wav" -e floating-point -b 32 "c$n-r.wav" highpass 250 reverb 45 50 60 0 0 -4
    finish_fx "c$n-r.wav" "EventCompleteSFX$n.mp3" -1.5
}

# Semitones are from A4 (C5 is 3, G5 10, C6 15).
chime 1 bell 3 0.07 0.8 0 4 7 12
chime 2 celesta 5 0.055 0.7 0 2 4 7 9 12
chime 3 marimba 8 0.08 0.6 0 4 7 11 12 +16
chime 4 chip 14 0.075 0.45 0 5 12
chime 5 pluck -2 0.028 0.9 0 2 4 5 7 9 11 12 14 16 17 19 21 23 24 +28 +31
chime 6 bell 3 0.16 1.0 0 +4 +7 12 +16 +19
chime 7 bell 0 0.09 0.7 0 5 10 15 20
chime 8 glass 7 0.05 0.6 0 12 7 19 12 24
# A whistle sliding up into a double ding.
gen swoop.wav synth 0.3 sine 700/2100 synth 0.3 sine amod 18 40 fade h 0.03 0.3 0.08
LEAD_IN=swoop.wav LEAD_TIME=0.26 chime 9 celesta 22 0.09 0.9 0 +7 12
chime 10 marimba 10 0.09 0.5 0 4 7 12 12 12 12 +16
chime 11 glass 17 0.045 0.5 0 3 5 7 10 12 15 17
chime 12 pluck 0 0.06 1.0 0 4 7 12 16 19 +24 +28
