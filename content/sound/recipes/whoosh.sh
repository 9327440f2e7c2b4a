# Tools and trays sliding in and out: airy whooshes, rising as something arrives, falling as it leaves.
# out: entry_sfx.mp3
# out: exit_sfx.mp3

# Arrival: band of noise swept upward as it swells, a soft rising hum underneath for body, and a tiny
# wooden tap as the tool settles.
noise in_air.wav 0.42 pinknoise bandpass 650 1.1q bend 0,1500,0.36 gain -n -3 fade h 0.26 0.42 0.12
gen in_hum.wav synth 0.42 sine 220/520 fade h 0.25 0.42 0.15
gen in_tap.wav $(ping sine 900/600 0.05 50)
place in.wav 0 1 in_air.wav 0 0.12 in_hum.wav 0.36 0.18 in_tap.wav
finish_fx in.wav entry_sfx.mp3 -2

# Departure: a quick swell that sweeps down and trails off.
noise out_air.wav 0.45 pinknoise bandpass 1800 1.1q bend 0.02,-1500,0.36 gain -n -3 fade h 0.06 0.45 0.34
gen out_hum.wav synth 0.45 sine 520/200 fade h 0.05 0.45 0.35
place out.wav 0 1 out_air.wav 0 0.12 out_hum.wav
finish_fx out.wav exit_sfx.mp3 -2
