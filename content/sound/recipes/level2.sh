# The tools of the second treatment and its germ close-up: snipping hair, the rash spray's hiss and the
# little cannon that pops germs. Friendly, cartoon sounds rather than realistic ones. The single spray, the
# injection, the bandage and the germ's pop are shared with levels 3 and 4 and made by their recipes.
# out: QRV_120521_V2ScissorSfx.mp3
# out: QRV_120521_V2SpraySnd.mp3
# out: QRV_120521_V2MiniCannonSnd.mp3

# Scissors: two quick bright "snip"s, the blades' metal ringing faintly after.
noise sc_snip.wav 0.05 whitenoise highpass 2500 bandpass 5200 1q gain -n -3 fade t 0.001 0.05 0.04
gen sc_ring.wav $(ping sine 3600 0.12 45)
gen sc_tick.wav $(ping square 1900 0.015 60)
place sc.wav 0 0.9 sc_snip.wav 0 0.4 sc_tick.wav 0.005 0.25 sc_ring.wav 0.13 0.8 sc_snip.wav 0.13 0.35 sc_tick.wav
finish_fx sc.wav QRV_120521_V2ScissorSfx.mp3 -1.5

# Spraying the rashes (a loop while the spray works): a steady, gently wavering hiss; made periodic by
# crossfading its end into its start.
noise spl_a.wav 1.3 pinknoise highpass 1500 lowpass 8000 tremolo 3 18 gain -n -3
sox spl_a.wav -e floating-point -b 32 spl_head.wav trim 0 0.1
sox spl_a.wav -e floating-point -b 32 spl_body.wav trim 0.1 1.1 fade t 0 1.1 0.1
sox spl_head.wav -e floating-point -b 32 spl_headin.wav fade t 0.1 0.1 0 pad 1.0
mix spl_loop.wav spl_body.wav spl_headin.wav
sox spl_loop.wav -e floating-point -b 32 spl_fin.wav trim 0.1 1.0
finish_loop spl_fin.wav QRV_120521_V2SpraySnd.mp3 rms=-21

# The close-up's cannon: a round, toy-like "pomp" with a quick rising whistle of the bubble leaving.
gen mc_pomp.wav $(ping sine 300/120 0.12 40)
noise mc_puff.wav 0.07 pinknoise bandpass 700 1q gain -n -3 fade t 0.002 0.07 0.06
gen mc_whistle.wav synth 0.18 sine 900/2200 fade t 0.01 0.18 0.12
place mc.wav 0 0.9 mc_pomp.wav 0 0.5 mc_puff.wav 0.03 0.22 mc_whistle.wav
finish_fx mc.wav QRV_120521_V2MiniCannonSnd.mp3 -3
