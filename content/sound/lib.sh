# Helpers for the sound recipes. build.sh sources this before each recipe; the recipe runs in a scratch
# folder and leaves its finished mp3 files in $DEST.
# Working files are 32-bit float WAV so that mixing never clips; levels are set once, in the finish step.

SR=44100
# Repeatable runs: sox seeds its random generators (dither, noise) the same way every time, so a build
# makes the same sounds, and the same peaks, on every machine.
export SOX_OPTS="-R"

# calc EXPR: floating-point arithmetic for recipe parameters.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# gen OUT SOX_EFFECTS...: synthesise a mono working file from nothing.
gen() {
    local o="$1"
    shift
    sox -n -r "$SR" -c 1 -e floating-point -b 32 "$o" "$@"
}

# src SOX_EFFECTS...: the same, as a "|command" input for another sox call (sox -m, concatenation).
src() { printf '|sox -n -r %s -c 1 -p %s' "$SR" "$*"; }

# ping TYPE FREQ DUR DECAY_DB: a struck tone (instant attack, exponential decay of DECAY_DB over DUR), as
# src or gen arguments (left unquoted, so that they split into words). FREQ may be a sweep such as 900/300.
# Sox's envelope spans at most 200 dB, which is silence long before.
ping() {
    local type="$1" freq="$2" dur="$3" decay="$4"
    decay="$(calc "($decay > 200) ? 200 : $decay")"
    printf 'synth %s %s %s synth %s exp amod %s 0 0 0 %s fade 0.002 %s 0.004' \
        "$dur" "$type" "$freq" "$dur" "$(calc "1/$dur")" "$(calc "$decay/2")" "$dur"
}

# bell OUT FREQ DUR [BRIGHT]: a glockenspiel-like note: a sine with inharmonic upper partials that die
# away faster than the fundamental. BRIGHT (default 1) scales the upper partials.
bell() {
    local o="$1" f="$2" d="$3" b="${4:-1}"
    sox -m -v 1.0 "$(src "$(ping sine "$f" "$d" 60)")" \
        -v "$(calc "0.45*$b")" "$(src "$(ping sine "$(calc "$f*2.76")" "$(calc "$d*0.45")" 60)")" \
        -v "$(calc "0.22*$b")" "$(src "$(ping sine "$(calc "$f*5.40")" "$(calc "$d*0.25")" 60)")" \
        -v "$(calc "0.10*$b")" "$(src "$(ping sine "$(calc "$f*8.93")" "$(calc "$d*0.15")" 60)")" \
        -e floating-point -b 32 "$o"
}

# noise OUT DUR COLOUR SOX_EFFECTS...: shaped noise.
noise() {
    local o="$1" d="$2" c="$3"
    shift 3
    gen "$o" synth "$d" "$c" "$@"
}

# mix OUT [-v VOL IN | IN]...: sum working files, each optionally scaled; no automatic level change.
mix() {
    local o="$1"
    shift
    local args=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "-v" ]; then
            args+=(-v "$2" "$3")
            shift 3
        else
            args+=(-v 1 "$1")
            shift
        fi
    done
    if [ ${#args[@]} -eq 3 ]; then
        sox "${args[@]}" -e floating-point -b 32 "$o"
    else
        sox -m "${args[@]}" -e floating-point -b 32 "$o"
    fi
}

# place OUT [T VOL IN]...: mix working files, each starting T seconds in and scaled by VOL.
place() {
    local o="$1"
    shift
    local args=()
    while [ $# -gt 0 ]; do
        args+=(-v "$2" "|sox $3 -p pad $1")
        shift 3
    done
    if [ ${#args[@]} -eq 3 ]; then
        sox "${args[@]}" -e floating-point -b 32 "$o"
    else
        sox -m "${args[@]}" -e floating-point -b 32 "$o"
    fi
}

# hz NOTE: frequency of a note given in semitones from A4 (440 Hz).
hz() { calc "440*exp(log(2)*($1)/12)"; }

# delay OUT IN SECONDS: IN starting SECONDS later.
delay() { sox "$2" -e floating-point -b 32 "$1" pad "$3"; }

# chain OUT IN...: IN files one after the other.
chain() { sox "${@:2}" -e floating-point -b 32 "$1"; }

# rms_db FILE: the RMS level of a file in dBFS.
rms_db() { sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4; exit }'; }

# peak_db FILE: the peak level of a file in dBFS.
peak_db() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4; exit }'; }

# encode WAV NAME [KBPS]: the shipped mp3, 44.1 kHz.
encode() {
    local tmp="${1%.wav}.s16.wav"
    sox "$1" -r "$SR" -b 16 "$tmp"
    lame --silent --resample 44.1 -b "${3:-96}" "$tmp" "$DEST/$2"
}

# finish_fx WAV NAME [PEAK_DB]: a one-shot effect: trailing silence cut, clean edges, peak at PEAK_DB
# (default -1.5 dBFS: the mp3 coder overshoots sharp peaks by up to a decibel).
finish_fx() {
    local w="$1" name="$2" peak="${3:--1.5}" c="${1%.wav}.cut.wav" t="${1%.wav}.fin.wav"
    sox "$w" -e floating-point -b 32 "$c" reverse silence 1 0.001 -70d reverse
    sox "$c" -e floating-point -b 32 "$t" fade 0.001 -0 0.01 gain -n "$peak"
    encode "$t" "$name"
}

# finish_loop WAV NAME LEVEL [KBPS]: a loop: length kept to the sample (the recipe makes the seam). LEVEL is
# rms=DB (music and steady hums; peaks are still kept under -1 dBFS) or peak=DB (sparse loops such as
# footsteps).
finish_loop() {
    local w="$1" name="$2" level="$3" t="${1%.wav}.fin.wav" g
    case "$level" in
        rms=*)
            g="$(calc "${level#rms=} - $(rms_db "$w")")"
            sox "$w" -e floating-point -b 32 "$t" gain "$g"
            if awk "BEGIN { exit !($(peak_db "$t") > -1) }"; then
                sox "$w" -e floating-point -b 32 "$t" gain -n -1
            fi
            ;;
        peak=*) sox "$w" -e floating-point -b 32 "$t" gain -n "${level#peak=}" ;;
    esac
    encode "$t" "$name" "${4:-96}"
}

# Voices come from Festival's HTS voice when it is installed (clearly the most natural of the Debian
# synthesisers), otherwise from espeak-ng.
have_festival() { command -v festival > /dev/null && [ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ]; }

# speak_all LIST: LIST has lines "file.wav<TAB>rate<TAB>text"; writes each raw voice file. One
# synthesiser start for all lines keeps the build quick. rate > 1 speaks faster.
speak_all() {
    local list="$1"
    if have_festival; then
        {
            echo "(voice_cmu_us_slt_arctic_hts)"
            while IFS=$'\t' read -r file rate text; do
                printf "(set! hts_engine_params (append cmu_us_slt_arctic_hts::hts_engine_params (list '(\"-r\" %s) '(\"-b\" 0.3))))\n" "$rate"
                printf '(utt.save.wave (SynthText "%s") "%s" (quote riff))\n' "$text" "$file"
            done < "$list"
        } > speak.scm
        festival -b speak.scm
    else
        echo "sound: festival with festvox-us-slt-hts is missing, voices fall back to espeak-ng" >&2
        while IFS=$'\t' read -r file rate text; do
            espeak-ng -v en-us+f4 -p 60 -s "$(calc "150*$rate")" -w "$file" "$text"
        done < "$list"
    fi
}

# voice RAW NAME [BEND]: a cheerful, child-like voice line from a raw synthesiser file: silence trimmed,
# played 1.25 times faster (which raises pitch and formants by about four semitones, like a child's
# voice), brightened, gently compressed, a touch of room, peak at -1 dBFS. BEND is an optional sox bend
# argument list to shape the melody of the line (e.g. a lift at the end of "Yay!").
voice() {
    local raw="$1" name="$2" bend="${3:-}" v="${1%.wav}.v.wav" w="${1%.wav}.vf.wav"
    # shellcheck disable=SC2086
    sox "$raw" -e floating-point -b 32 "$v" \
        silence 1 0.01 -50d reverse silence 1 0.01 -50d reverse \
        highpass 90 speed 1.25 rate -v "$SR" ${bend:+bend $bend} \
        equalizer 3200 1.2q +4 treble +3 6000 \
        compand 0.002,0.1 -60,-60,-30,-13,-10,-6,0,-4 0 -90 0.003 \
        pad 0 0.3 reverb 22 60 25 0 8 -10 \
        reverse silence 1 0.005 -55d reverse
    sox "$v" -e floating-point -b 32 "$w" fade 0.005 -0 0.04 gain -n -1
    encode "$w" "$name"
}
