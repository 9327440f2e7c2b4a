# Sliding doors of the hall and the X-ray scanner: a soft pneumatic slide ending in a gentle bump.
# out: QRV_120521_XRSDoorSnd.mp3

# The slide: low rumble of the rollers (brown noise, a slight flutter) with a breath of air on top.
noise rumble.wav 0.62 brownnoise lowpass 700 tremolo 16 35 gain -n -3 fade h 0.12 0.62 0.2
noise air.wav 0.5 pinknoise highpass 2500 lowpass 7000 gain -n -3 fade h 0.05 0.5 0.4
# The bump as the door comes to rest: a soft low thud and a little rattle.
gen thud.wav $(ping sine 130/70 0.3 55)
noise knock.wav 0.05 pinknoise lowpass 1500 gain -n -3 fade t 0 0.05 0.045
place door.wav 0 0.8 rumble.wav 0.02 0.18 air.wav 0.52 0.9 thud.wav 0.52 0.35 knock.wav
sox door.wav -e floating-point -b 32 door2.wav highpass 40 pad 0 0.1 reverb 25 60 40 0 0 -10
finish_fx door2.wav QRV_120521_XRSDoorSnd.mp3 -3
