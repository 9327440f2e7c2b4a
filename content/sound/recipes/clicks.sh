# The two clicks every scene shares.
# out: Tap Button.mp3
# out: Other button.mp3

# Game objects: a soft, woody "tok": a short falling sine body with a faint upper partial, a breath of
# noise for the contact, and the top rolled off so it never feels sharp.
gen body.wav $(ping sine 1100/620 0.07 55)
gen upper.wav $(ping sine 2650 0.035 50)
noise tick.wav 0.012 pinknoise highpass 1500 fade t 0 0.012 0.011
mix tap.wav -v 1 body.wav -v 0.35 upper.wav -v 0.25 tick.wav
sox tap.wav -e floating-point -b 32 tap2.wav lowpass 5000
finish_fx tap2.wav "Tap Button.mp3" -3

# Navigation: brighter and two-stepped, a rising "bl-ip" made of two quick triangle blips.
gen b1.wav $(ping triangle 1480 0.045 45)
gen b2.wav $(ping triangle 2220 0.08 50)
gen b2h.wav $(ping sine 4440 0.04 50)
delay b2d.wav b2.wav 0.035
delay b2hd.wav b2h.wav 0.035
mix nav.wav -v 0.7 b1.wav -v 0.8 b2d.wav -v 0.2 b2hd.wav
sox nav.wav -e floating-point -b 32 nav2.wav highpass 400 lowpass 9000
finish_fx nav2.wav "Other button.mp3" -2
