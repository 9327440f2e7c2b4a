# The level panel popping open and shrinking away: cartoon swoops.
# out: ZoomIn2.mp3
# out: ZoomOut1.mp3

# Opening: a bright whistle sliding up with a little wobble, over a rising whoosh, ending in a soft pop.
gen zi_tone.wav synth 0.42 triangle 330/1250 synth 0.42 sine fmod 9 8 fade h 0.05 0.42 0.1
noise zi_air.wav 0.42 pinknoise bandpass 900 1.3q bend 0,1200,0.38 gain -n -3 fade h 0.3 0.42 0.1
gen zi_pop.wav $(ping sine 1400/500 0.06 50)
place zi.wav 0 0.5 zi_tone.wav 0 0.8 zi_air.wav 0.38 0.6 zi_pop.wav
sox zi.wav -e floating-point -b 32 zi2.wav lowpass 7000 pad 0 0.15 reverb 30 50 40 0 0 -8
finish_fx zi2.wav ZoomIn2.mp3 -2

# Shrinking: the whistle sliding down, the whoosh falling away.
gen zo_tone.wav synth 0.45 triangle 1250/300 synth 0.45 sine fmod 9 8 fade h 0.03 0.45 0.25
noise zo_air.wav 0.45 pinknoise bandpass 1800 1.3q bend 0,-1300,0.4 gain -n -3 fade h 0.05 0.45 0.3
place zo.wav 0 0.5 zo_tone.wav 0 0.8 zo_air.wav
sox zo.wav -e floating-point -b 32 zo2.wav lowpass 7000 pad 0 0.15 reverb 30 50 40 0 0 -8
finish_fx zo2.wav ZoomOut1.mp3 -2
