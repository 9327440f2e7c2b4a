# The X-ray scanner's hum, looping while the scan lines sweep: a soft electric hum under a pulsing
# "woo-woo" tone, 2 s long. Every tone has a whole number of cycles in 2 s and passes no filter (whose
# start-up would differ from its steady state), and the noise is cross-faded into itself, so the loop is
# seamless; the pulses are at their quietest at the seam.
# out: QRV_120521_XRScanSnd.mp3

gen hum.wav synth 2 sine 100 synth 2 sine mix 200 synth 2 sine mix 300
gen tone.wav synth 2 sine 660 synth 2 sine amod 2 15 75
gen shimmer.wav synth 2 sine 1320 synth 2 sine amod 2 0 25
# Air: 2.2 s of noise; the last 0.2 s is faded over the first 0.2 s.
noise air_long.wav 2.2 pinknoise bandpass 2000 0.7q gain -n -3
sox air_long.wav -e floating-point -b 32 air_head.wav trim 0 0.2 fade t 0.2
sox air_long.wav -e floating-point -b 32 air_tail.wav trim 2.0 0.2 fade t 0 0.2 0.2
sox air_long.wav -e floating-point -b 32 air_body.wav trim 0.2 1.8
mix air_seam.wav air_head.wav air_tail.wav
chain air.wav air_seam.wav air_body.wav
mix scan.wav -v 0.35 hum.wav -v 0.5 tone.wav -v 0.12 shimmer.wav -v 0.08 air.wav
# A gentle overall breathing, lowest at the seam.
sox scan.wav -e floating-point -b 32 scan2.wav synth 2 sine amod 2 55 75 trim 0 2
finish_loop scan2.wav QRV_120521_XRScanSnd.mp3 rms=-20
