# The tools of the laser treatment: the laser zapping the marks, the felt pen drawing the cut's line (also
# used by the second operation) and the close-up's laser gun. Friendly, cartoon sounds.
# out: QRV_120521_V4LaserSfx.mp3
# out: QRV_120521_V3PenLineDrawSFX.mp3
# out: QRV_120521_V5MLaserGunSFX.mp3

# Laser on a mark (the mark fades for 0.7 s): a soft electric buzz that rises, a bright shimmer on top and
# a little twinkle as the mark is gone.
gen lz_buzz.wav synth 0.7 sawtooth 420/620 synth 0.7 sine amod 38 60 lowpass 2500 fade h 0.04 0.7 0.18
gen lz_glow.wav synth 0.7 sine 1800/2600 synth 0.7 sine amod 9 40 fade h 0.1 0.7 0.3
bell lz_tw.wav 2640 0.35 1.2
place lz.wav 0 0.45 lz_buzz.wav 0 0.25 lz_glow.wav 0.55 0.35 lz_tw.wav
sox lz.wav -e floating-point -b 32 lz2.wav pad 0 0.1 reverb 25 50 30 0 0 -10
finish_fx lz2.wav QRV_120521_V4LaserSfx.mp3 -3

# Felt pen along the line (the pen moves for 2 s): a light, squeaky felt-tip stroke, drawn in four
# slightly different strokes so that it does not sound like one long hiss.
pen_stroke() {
    noise "$1" 0.52 pinknoise bandpass "$2" 2q tremolo 22 35 bend "0,$3,0.45" gain -n -3 fade h 0.06 0.52 0.14
}
pen_stroke pn1.wav 2600 200
pen_stroke pn2.wav 2900 -150
pen_stroke pn3.wav 2500 250
pen_stroke pn4.wav 2800 -100
gen pn_squeak.wav synth 0.12 sine 1900/2300 fade h 0.02 0.12 0.06
place pn.wav 0 1 pn1.wav 0.5 0.9 pn2.wav 1.0 1 pn3.wav 1.48 0.9 pn4.wav 0.02 0.25 pn_squeak.wav 1.02 0.2 pn_squeak.wav
finish_fx pn.wav QRV_120521_V3PenLineDrawSFX.mp3 -2

# The close-up's laser gun (a shot every 0.3 s while it is held): a short, bouncy "pew" falling in pitch.
gen lg_pew.wav synth 0.16 square 1500/480 synth 0.16 exp amod "$(calc "1/0.16")" 0 0 0 26 lowpass 3200 fade t 0.002 0.16 0.04
gen lg_zip.wav $(ping sine 2400/1200 0.08 40)
place lg.wav 0 0.6 lg_pew.wav 0 0.3 lg_zip.wav
finish_fx lg.wav QRV_120521_V5MLaserGunSFX.mp3 -3
