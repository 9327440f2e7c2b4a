#!/usr/bin/env bash
# Checks the built sounds in OUT_DIR: ./check.sh OUT_DIR
# Every file the recipes declare must decode at 44.1 kHz, be audible but not clipped, and be as long as
# its use allows (clicks short, voices under 2 s, loops long enough to loop smoothly, the music 30-60 s).
# Prints one line per file; exits 1 on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:?usage: check.sh OUT_DIR}"
fail=0
while IFS= read -r name; do
    f="$out/$name"
    if [ ! -f "$f" ]; then
        echo "MISSING  $name"
        fail=1
        continue
    fi
    if ! stats="$(sox "$f" -n stats 2>&1)"; then
        echo "BROKEN   $name"
        fail=1
        continue
    fi
    rate="$(soxi -r "$f")"
    len="$(echo "$stats" | awk '/^Length s/ { print $3 }')"
    pk="$(echo "$stats" | awk '/^Pk lev dB/ { print $4 }')"
    rms="$(echo "$stats" | awk '/^RMS lev dB/ { print $4 }')"
    case "$name" in
        "Tap Button.mp3" | "Other button.mp3") lo=0.03 hi=0.3 ;;
        vac_snd_*.mp3 | *TitleVac*.mp3 | *_Lvl_Lvl*Sfx.mp3) lo=0.2 hi=2.0 ;;
        BG_MUSIC.mp3) lo=30 hi=60 ;;
        *LSWalkSFX.mp3 | *XRScanSnd.mp3 | *creamRubSFX.mp3) lo=1.0 hi=4 ;;
        *) lo=0.05 hi=3 ;;
    esac
    problem=""
    [ "$rate" = 44100 ] || problem+=" rate $rate"
    awk "BEGIN { exit !($len >= $lo && $len <= $hi) }" || problem+=" length outside $lo..$hi s"
    awk "BEGIN { exit !($pk < -0.1) }" || problem+=" peak too high"
    awk "BEGIN { exit !($rms > -40) }" || problem+=" too quiet"
    if [ "$name" = BG_MUSIC.mp3 ]; then
        awk "BEGIN { exit !($rms > -26 && $rms < -22) }" || problem+=" music level off"
    fi
    printf '%-4s %6.2f s  peak %6.1f dB  rms %6.1f dB  %s%s\n' "$([ -z "$problem" ] && echo ok || echo BAD)" \
        "$len" "$pk" "$rms" "$name" "$problem"
    [ -z "$problem" ] || fail=1
done < <(sed -n 's/^# out: //p' "$here"/recipes/*.sh)
exit $fail
