# Level complete: a cheerful little fanfare (ta-ta-ta-taaa on a C major chord) with a soft drum roll, a
# cymbal swell and sparkles on top.
# out: Level Complete particle.mp3

# horn OUT NOTE DUR: a soft brass-like note: sawtooth and square under a low-pass, quick swell, chorus.
horn() {
    local f
    f="$(hz "$2")"
    sox -m -v 0.6 "$(src "synth $3 sawtooth $f")" -v 0.3 "$(src "synth $3 square $(calc "$f*1.003")")" \
        -e floating-point -b 32 h.tmp.wav
    sox h.tmp.wav -e floating-point -b 32 "$1" lowpass "$(calc "$f*4 < 3500 ? $f*4 : 3500")" lowpass 4000 \
        fade t 0.02 "$3" "$(calc "$3*0.35")"
}
# Triplet pick-up on G4, then the chord C5 E5 G5 C6 held.
horn p1.wav -2 0.13
horn p2.wav -2 0.13
horn p3.wav -2 0.13
horn c1.wav 3 1.3
horn c2.wav 7 1.3
horn c3.wav 10 1.3
horn c4.wav 15 1.3
gen boom.wav $(ping sine 90/55 0.6 45)
noise cym.wav 1.4 whitenoise highpass 5000 gain -n -3 fade h 0.02 1.4 1.2
gen roll.wav synth 0.42 pinknoise lowpass 900 synth 0.42 square amod 24 0 fade t 0.3 0.42 0.02
bell sp1.wav "$(hz 27)" 0.6 1
bell sp2.wav "$(hz 31)" 0.6 1
bell sp3.wav "$(hz 34)" 0.7 1
bell sp4.wav "$(hz 39)" 0.9 1
place fan.wav 0 1.1 p1.wav 0.15 1.1 p2.wav 0.3 1.2 p3.wav \
    0.45 0.5 c1.wav 0.45 0.45 c2.wav 0.45 0.4 c3.wav 0.45 0.35 c4.wav \
    0 0.25 roll.wav 0.45 0.7 boom.wav 0.45 0.1 cym.wav \
    0.6 0.12 sp1.wav 0.7 0.12 sp2.wav 0.8 0.12 sp3.wav 0.9 0.14 sp4.wav
sox fan.wav -e floating-point -b 32 fan2.wav chorus 0.7 0.9 45 0.3 0.25 2 -s highpass 50 pad 0 0.4 \
    reverb 45 50 60 0 0 -6
finish_fx fan2.wav "Level Complete particle.mp3" -1.5
