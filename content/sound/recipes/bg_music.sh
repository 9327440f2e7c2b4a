# The background music: a gentle, happy tune in C major at 100 beats a minute, 16 bars (38.4 s), looping
# forever. Marimba melody, plucked arpeggios, a round bass, a soft pad and light percussion.
# out: BG_MUSIC.mp3
#
# Every track is a chain of segments, one per note, each exactly as long as the note's slot (a multiple
# of an eighth, 0.3 s = 13230 samples) and faded out at its end, so the loop is periodic to the sample.
# The room is added to two loops played back to back and the second one is kept, so the reverb tail of
# the end also sounds at the start.

EIGHTH=0.3

# midi NOTE: MIDI number of a note name such as C4, F#3 or Bb5.
midi() {
    local n="$1" base acc=0
    case "${n:0:1}" in
        C) base=0 ;; D) base=2 ;; E) base=4 ;; F) base=5 ;; G) base=7 ;; A) base=9 ;; B) base=11 ;;
    esac
    case "${n:1:1}" in
        "#") acc=1 ;; b) acc=-1 ;;
    esac
    echo $((base + acc + 12 * (${n: -1} + 1)))
}

# segment INSTR NOTE EIGHTHS: the file of one note (or rest "r") filling its slot; made once.
segment() {
    local ins="$1" note="$2" len="$3" dur f
    dur="$(calc "$len*$EIGHTH")"
    local o="seg_${ins}_${note}_${len}.wav"
    if [ ! -f "$o" ]; then
        if [ "$note" = r ]; then
            gen "$o" trim 0 "$dur"
        else
            [ "$ins" = drum ] || f="$(hz "$(midi "$note")-69")"
            case "$ins" in
                marimba)
                    # Wooden bar: fundamental, the bar's fourth-ish overtone dying fast (350 dB/s), a
                    # mallet tick. Shorter parts are padded by the mix.
                    sox -m -v 1.0 "$(src "$(ping sine "$f" "$dur" "$(calc "40*$dur")")")" \
                        -v 0.25 "$(src "$(ping sine "$(calc "$f*3.93")" 0.25 87)")" \
                        -v 0.06 "$(src "synth $dur pinknoise highpass 2000 fade t 0 0.006 0.006")" \
                        -e floating-point -b 32 "seg.tmp.wav"
                    sox seg.tmp.wav -e floating-point -b 32 "$o" fade t 0.003 "$dur" 0.03
                    ;;
                pluck)
                    gen "$o" synth "$dur" pluck "$f" 0 0 35 lowpass 2600 fade t 0.002 "$dur" 0.03
                    ;;
                bass)
                    # Round, but with overtones so that small speakers still carry it.
                    sox -m -v 1.0 "$(src "$(ping sine "$f" "$dur" "$(calc "18*$dur")")")" \
                        -v 0.35 "$(src "$(ping sine "$(calc "$f*2")" "$dur" "$(calc "30*$dur")")")" \
                        -v 0.15 "$(src "$(ping sine "$(calc "$f*3")" "$dur" "$(calc "45*$dur")")")" \
                        -e floating-point -b 32 "seg.tmp.wav"
                    sox seg.tmp.wav -e floating-point -b 32 "$o" fade t 0.012 "$dur" 0.05
                    ;;
                pad)
                    gen "$o" synth "$dur" triangle "$f" lowpass 1400 fade q 0.35 "$dur" 0.45
                    ;;
                drum)
                    case "$note" in
                        kick) gen "$o" $(ping sine 120/45 "$dur" "$(calc "60*$dur/0.25")") ;;
                        wood)
                            sox -m -v 0.8 "$(src "$(ping sine 1300 "$dur" "$(calc "60*$dur/0.06")")")" \
                                -v 0.3 "$(src "synth $dur pinknoise bandpass 2500 1q fade t 0 0.03 0.03")" \
                                -e floating-point -b 32 "$o"
                            ;;
                        shake) gen "$o" synth 0.07 whitenoise highpass 6000 fade h 0.015 0.07 0.05 pad 0 "$dur" trim 0 "$dur" ;;
                    esac
                    ;;
            esac
        fi
    fi
    echo "$o"
}

# track NAME INSTR "NOTE:EIGHTHS ...": the track file NAME.wav.
track() {
    local name="$1" ins="$2" tok files=()
    for tok in $3; do files+=("$(segment "$ins" "${tok%%:*}" "${tok##*:}")"); done
    chain "$name.wav" "${files[@]}"
}

# Chords, one per bar or two per bar ("Dm,G").
# shellcheck disable=SC2054
chords=(C Am F G C Am Dm,G C F G Em Am F G Am,F G7)

melody="E4:2 G4:2 C5:3 B4:1 | A4:2 G4:2 E4:4 | F4:2 A4:2 C5:2 A4:2 | G4:3 F4:1 E4:2 D4:2 |
        E4:2 G4:2 C5:3 D5:1 | E5:2 D5:2 C5:2 A4:2 | F4:2 A4:2 G4:2 B4:2 | C5:4 r:2 G4:2 |
        A4:1 A4:1 C5:2 F5:2 C5:2 | B4:1 B4:1 D5:2 G5:2 D5:2 | G4:2 B4:2 E5:3 D5:1 | C5:2 A4:2 E4:4 |
        F4:1 G4:1 A4:2 C5:2 A4:2 | G4:1 A4:1 B4:2 D5:2 B4:2 | C5:2 E5:2 A4:2 C5:2 | B4:2 D5:2 G4:2 F4:1 D4:1"

# Per chord: bass root, arpeggio root, arpeggio third (semitones), pad voicing.
declare -A broot aroot third pad
broot=([C]=C2 [Am]=A2 [F]=F2 [G]=G2 [Dm]=D2 [Em]=E2 [G7]=G2)
aroot=([C]=48 [Am]=57 [F]=53 [G]=55 [Dm]=50 [Em]=52 [G7]=55)
third=([C]=16 [Am]=15 [F]=16 [G]=16 [Dm]=15 [Em]=15 [G7]=16)
pad=([C]="E4 G4 C5" [Am]="E4 A4 C5" [F]="F4 A4 C5" [G]="D4 G4 B4" [Dm]="D4 F4 A4" [Em]="E4 G4 B4" [G7]="D4 F4 B4")

# name MIDI: note name of a MIDI number (sharps).
name() {
    local names=(C C# D D# E F F# G G# A A# B)
    echo "${names[$(($1 % 12))]}$(($1 / 12 - 1))"
}

# fifth NOTE: the note a fifth above.
fifth() { name $(($(midi "$1") + 7)); }

bass="" arp="" padv1="" padv2="" padv3="" drums=""
for bar in "${chords[@]}"; do
    IFS=, read -r -a parts <<< "$bar"
    if [ ${#parts[@]} -eq 1 ]; then
        c="${parts[0]}" r="${broot[$c]}"
        bass+="$r:3 $r:1 $(fifth "$r"):2 $r:2 "
        a="${aroot[$c]}" t="${third[$c]}"
        for s in 0 7 12 "$t" 12 7 12 "$t"; do arp+="$(name $((a + s))):1 "; done
        read -r p1 p2 p3 <<< "${pad[$c]}"
        padv1+="$p1:8 " padv2+="$p2:8 " padv3+="$p3:8 "
    else
        for c in "${parts[@]}"; do
            r="${broot[$c]}"
            bass+="$r:2 $(fifth "$r"):2 "
            a="${aroot[$c]}" t="${third[$c]}"
            for s in 0 7 12 "$t"; do arp+="$(name $((a + s))):1 "; done
            read -r p1 p2 p3 <<< "${pad[$c]}"
            padv1+="$p1:4 " padv2+="$p2:4 " padv3+="$p3:4 "
        done
    fi
    drums+="kick:1 shake:1 wood:1 shake:1 kick:1 shake:1 wood:1 shake:1 "
done

track melody marimba "${melody//|/}"
track bass bass "$bass"
track arp pluck "$arp"
track pad1 pad "$padv1"
track pad2 pad "$padv2"
track pad3 pad "$padv3"
track drums drum "$drums"

# Stereo placement: melody a little right, arpeggio a little left, the rest in the middle.
sox melody.wav -e floating-point -b 32 m_st.wav remix 1v0.7 1v0.9
sox arp.wav -e floating-point -b 32 a_st.wav remix 1v0.45 1v0.3
sox -m -v 0.1 pad1.wav -v 0.1 pad2.wav -v 0.1 pad3.wav -e floating-point -b 32 pad.wav
sox -m -v 0.55 bass.wav -v 1 pad.wav -v 0.35 drums.wav -e floating-point -b 32 -c 1 mid.wav
sox mid.wav -e floating-point -b 32 mid_st.wav channels 2
sox -m m_st.wav a_st.wav mid_st.wav -e floating-point -b 32 loop.wav
rm -f seg_*.wav

# Room on two loops in a row; keep the second.
loop_len="$(soxi -s loop.wav)"
sox loop.wav loop.wav -e floating-point -b 32 twice.wav highpass 35 reverb 40 60 70 80 10 -9
sox twice.wav -e floating-point -b 32 music.wav trim "${loop_len}s" "${loop_len}s"
# Mastered at -24 dBFS RMS, about 6 dB under the median effect and further under the voices, so that
# every tap, rub and voice stands out over it.
finish_loop music.wav BG_MUSIC.mp3 rms=-24 128
