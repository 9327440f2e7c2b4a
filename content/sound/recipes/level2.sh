# The tools of the second treatment and its germ close-up: snipping hair, sprays, the injection, the
# bandage, and the little cannon that pops germs. Friendly, cartoon sounds rather than realistic ones.
# out: QRV_120521_V2ScissorSfx.mp3
# out: QRV_120521_V2SpraySingleSfx.mp3
# out: QRV_120521_V2SpraySnd.mp3
# out: QRV_120521_V2InjectionSnd.mp3
# out: QRV_120521_V2BandageSnd.mp3
# out: QRV_120521_V2MiniCannonSnd.mp3
# out: QRV_120521_V2GermKillSnd.mp3

# Scissors: two quick bright "snip"s, the blades' metal ringing faintly after.
noise sc_snip.wav 0.05 whitenoise highpass 2500 bandpass 5200 1q gain -n -3 fade t 0.001 0.05 0.04
gen sc_ring.wav $(ping sine 3600 0.12 45)
gen sc_tick.wav $(ping square 1900 0.015 60)
place sc.wav 0 0.9 sc_snip.wav 0 0.4 sc_tick.wav 0.005 0.25 sc_ring.wav 0.13 0.8 sc_snip.wav 0.13 0.35 sc_tick.wav
finish_fx sc.wav QRV_120521_V2ScissorSfx.mp3 -1.5

# One spray puff: a soft hiss with a little push at the start, about half a second.
noise sp_hiss.wav 0.5 whitenoise highpass 1800 lowpass 9000 gain -n -3 fade t 0.01 0.5 0.3
gen sp_push.wav $(ping sine 240/160 0.06 40)
place sp.wav 0 0.85 sp_hiss.wav 0 0.4 sp_push.wav
finish_fx sp.wav QRV_120521_V2SpraySingleSfx.mp3 -4

# Spraying the rashes (a loop while the spray works): a steady, gently wavering hiss; made periodic by
# crossfading its end into its start.
noise spl_a.wav 1.3 pinknoise highpass 1500 lowpass 8000 tremolo 3 18 gain -n -3
sox spl_a.wav -e floating-point -b 32 spl_head.wav trim 0 0.1
sox spl_a.wav -e floating-point -b 32 spl_body.wav trim 0.1 1.1 fade t 0 1.1 0.1
sox spl_head.wav -e floating-point -b 32 spl_headin.wav fade t 0.1 0.1 0 pad 1.0
mix spl_loop.wav spl_body.wav spl_headin.wav
sox spl_loop.wav -e floating-point -b 32 spl_fin.wav trim 0.1 1.0
finish_loop spl_fin.wav QRV_120521_V2SpraySnd.mp3 rms=-21

# Injection: a tiny prick "tik", the plunger's soft slide down in pitch, and a kind little chime at the end.
gen in_tik.wav $(ping sine 2600 0.03 50)
gen in_slide.wav synth 0.9 sine 700/420 synth 0.9 sine amod 6 20 fade h 0.1 0.9 0.3
bell in_chime.wav 1320 0.5 0.7
place in.wav 0 0.6 in_tik.wav 0.08 0.3 in_slide.wav 1.0 0.45 in_chime.wav
sox in.wav -e floating-point -b 32 in2.wav pad 0 0.2 reverb 25 50 30 0 0 -10
finish_fx in2.wav QRV_120521_V2InjectionSnd.mp3 -4

# Bandage: the soft padded pat of the dressing and a short tape "zip" as it sticks.
gen ba_pat.wav $(ping sine 180/110 0.14 45)
noise ba_air.wav 0.08 pinknoise lowpass 900 gain -n -3 fade t 0.005 0.08 0.06
noise ba_zip.wav 0.22 whitenoise bandpass 2600 1.5q tremolo 60 70 bend 0,500,0.2 gain -n -3 fade h 0.03 0.22 0.08
place ba.wav 0 0.9 ba_pat.wav 0 0.45 ba_air.wav 0.12 0.35 ba_zip.wav
finish_fx ba.wav QRV_120521_V2BandageSnd.mp3 -3

# The close-up's cannon: a round, toy-like "pomp" with a quick rising whistle of the bubble leaving.
gen mc_pomp.wav $(ping sine 300/120 0.12 40)
noise mc_puff.wav 0.07 pinknoise bandpass 700 1q gain -n -3 fade t 0.002 0.07 0.06
gen mc_whistle.wav synth 0.18 sine 900/2200 fade t 0.01 0.18 0.12
place mc.wav 0 0.9 mc_pomp.wav 0 0.5 mc_puff.wav 0.03 0.22 mc_whistle.wav
finish_fx mc.wav QRV_120521_V2MiniCannonSnd.mp3 -3

# A germ popped: a wet comic "splop" with a tiny squeak, then a twinkle.
gen gk_splop.wav synth 0.12 sine 520/140 synth 0.12 exp amod "$(calc "1/0.12")" 0 0 0 22 fade t 0.002 0.12 0.03
noise gk_wet.wav 0.1 pinknoise bandpass 1200 1.2q bend 0,-600,0.08 gain -n -3 fade h 0.005 0.1 0.07
gen gk_squeak.wav synth 0.08 sine 1500/2400 fade t 0.005 0.08 0.05
bell gk_twinkle.wav 1976 0.35 0.6
place gk.wav 0 0.9 gk_splop.wav 0.01 0.4 gk_wet.wav 0.05 0.25 gk_squeak.wav 0.12 0.3 gk_twinkle.wav
finish_fx gk.wav QRV_120521_V2GermKillSnd.mp3 -3
