# The bone drill of the second operation: one hole is drilled in 0.7 s.
# out: QRV_120521_V6DrillSnd.mp3

# A small, friendly electric drill: a motor hum that spins up and down again, a buzzing bit and a light
# rattle, rounded off so that it is not harsh.
gen dr_motor.wav synth 0.75 sawtooth 140/230 synth 0.75 sine amod 30 40 lowpass 1400 fade h 0.06 0.75 0.2
gen dr_whine.wav synth 0.75 sine 900/1300 synth 0.75 sine amod 12 30 fade h 0.08 0.75 0.25
noise dr_bit.wav 0.6 pinknoise bandpass 2200 1.5q tremolo 45 70 gain -n -3 fade h 0.1 0.6 0.2
place dr.wav 0 0.6 dr_motor.wav 0 0.3 dr_whine.wav 0.08 0.25 dr_bit.wav
sox dr.wav -e floating-point -b 32 dr2.wav lowpass 5000
finish_fx dr2.wav QRV_120521_V6DrillSnd.mp3 -5
