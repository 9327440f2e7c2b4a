# The patient's soft footsteps, looping while the patient walks into the hall: four steps in 1.6 s,
# left and right a little different, each a muffled heel and a lighter toe. The seam lies in the quiet
# between two steps.
# out: QRV_120521_LSWalkSFX.mp3

# step OUT PITCH LEVEL
step() {
    gen heel.wav $(ping sine "$(calc "150*$2")/$(calc "80*$2")" 0.12 50)
    noise scuff.wav 0.05 pinknoise lowpass "$(calc "1300*$2")" gain -n -3 fade t 0.002 0.05 0.045
    gen toe.wav $(ping sine "$(calc "210*$2")/$(calc "120*$2")" 0.06 50)
    place "$1" 0 "$3" heel.wav 0 "$(calc "$3*0.5")" scuff.wav 0.055 "$(calc "$3*0.35")" toe.wav
}
step s1.wav 1.0 1.0
step s2.wav 0.92 0.85
step s3.wav 1.04 0.95
step s4.wav 0.9 0.8
place walk.wav 0.06 1 s1.wav 0.46 1 s2.wav 0.86 1 s3.wav 1.26 1 s4.wav
# Exactly 1.6 s, with a hair of fade at both ends (they are already silent).
sox walk.wav -e floating-point -b 32 walk2.wav lowpass 3000 pad 0 0.4 trim 0 1.6 fade t 0.002 -0 0.005
finish_loop walk2.wav QRV_120521_LSWalkSFX.mp3 peak=-4
