# The operation: spraying, trimming and drying the skin, the injection, the marker pen and the cutter along
# the line, the retractor's screw, the laser, the bone pieces clicking into place and the cement gun.
# Soft, cartoon sounds: nothing that sounds like a real operation.
# out: QRV_120521_V3WaterSpraySFX.mp3
# out: QRV_120521_V3TrimmerSFX.mp3
# out: QRV_120521_V3TowelrubSFX.mp3
# out: QRV_120521_V3LesarLightSFX.mp3
# out: QRV_120521_V2InjectionSnd.mp3
# out: WQ_020120_V1_PenLineDrawSFX.mp3
# out: QRV_120521_V3CutterSFX.mp3
# out: QRV_120521_V3HandleOpenSFX.mp3
# out: WQ_020120_V1_Bone_MatchSFX.mp3
# out: QRV_120521_V3CementGunSFX.mp3

# Loops are made of whole periods of their own pulse and faded to silence at both ends of each stroke,
# so the seam falls in a quiet gap.

# Water spray (a loop while the bottle rubs): soft misty puffs, four in 1.2 s.
puff() {
    noise "$1" 0.3 whitenoise highpass 1800 lowpass "$2" gain -n -3 fade h 0.03 0.3 0.2
}
puff ws1.wav 7000
puff ws2.wav 6200
place ws.wav 0.0 1 ws1.wav 0.3 0.85 ws2.wav 0.6 1 ws1.wav 0.9 0.85 ws2.wav
sox ws.wav -e floating-point -b 32 ws2f.wav pad 0 0.2 trim 0 1.2 fade t 0.003 -0 0.003
finish_loop ws2f.wav QRV_120521_V3WaterSpraySFX.mp3 rms=-22

# Trimmer (a loop): a friendly buzzing hum that wobbles a little, in whole cycles of its 100 Hz pulse.
gen tr_hum.wav synth 1.0 square 100 synth 1.0 sine amod 4 25 lowpass 1800 gain -n -3
noise tr_buzz.wav 1.0 pinknoise bandpass 2400 2q tremolo 100 60 gain -n -6
mix tr.wav -v 0.8 tr_hum.wav -v 0.4 tr_buzz.wav
sox tr.wav -e floating-point -b 32 tr2.wav fade t 0.004 -0 0.004
finish_loop tr2.wav QRV_120521_V3TrimmerSFX.mp3 rms=-22

# Towel rub (a loop): soft terry-cloth strokes, three in 1.2 s.
towel() {
    noise "$1" 0.36 brownnoise bandpass "$2" 1q gain -n -3 fade h 0.1 0.36 0.16
}
towel tw1.wav 520
towel tw2.wav 640
towel tw3.wav 560
place tw.wav 0.01 1 tw1.wav 0.41 0.9 tw2.wav 0.81 1 tw3.wav
sox tw.wav -e floating-point -b 32 tw2f.wav pad 0 0.2 trim 0 1.2 fade t 0.003 -0 0.003
finish_loop tw2f.wav QRV_120521_V3TowelrubSFX.mp3 rms=-22

# Laser light (a loop): a gentle shimmering hum, a chord of whole cycles in 1 s, sparkling softly.
gen ll_a.wav synth 1.0 sine 880 synth 1.0 sine amod 6 30
gen ll_b.wav synth 1.0 sine 1320 synth 1.0 sine amod 3 40
noise ll_sp.wav 1.0 whitenoise highpass 6000 tremolo 12 80 gain -n -12
mix ll.wav -v 0.5 ll_a.wav -v 0.3 ll_b.wav -v 0.3 ll_sp.wav
sox ll.wav -e floating-point -b 32 ll2.wav fade t 0.004 -0 0.004
finish_loop ll2.wav QRV_120521_V3LesarLightSFX.mp3 rms=-22

# Injection: a tiny "pik" and a soft rising "pssst" as the plunger goes down.
gen in_pik.wav $(ping sine 2600 0.05 50)
noise in_ps.wav 1.2 pinknoise bandpass 1400 1.5q bend 0,600,1.1 gain -n -3 fade h 0.2 1.2 0.4
bell in_ding.wav 1568 0.4 0.6
place in.wav 0 0.6 in_pik.wav 0.1 0.5 in_ps.wav 1.3 0.3 in_ding.wav
finish_fx in.wav QRV_120521_V2InjectionSnd.mp3 -3

# Marker pen along the line (2 s): a felt tip's soft squeak.
noise pn.wav 2.0 pinknoise bandpass 2800 3q tremolo 9 50 gain -n -3 fade h 0.15 2.0 0.3
gen pn_sq.wav synth 2.0 sine 1900/2300 synth 2.0 sine amod 9 60 fade h 0.15 2.0 0.3
mix pn2.wav -v 0.7 pn.wav -v 0.15 pn_sq.wav
finish_fx pn2.wav WQ_020120_V1_PenLineDrawSFX.mp3 -4

# Cutter along the line (2 s): a light, smooth "zzziip", no scraping.
noise ct.wav 2.0 whitenoise bandpass 4200 2q bend 0,-800,1.9 gain -n -3 fade h 0.2 2.0 0.4
gen ct_ring.wav $(ping sine 3500 0.5 40)
place ct2.wav 0 0.6 ct.wav 0 0.15 ct_ring.wav
finish_fx ct2.wav QRV_120521_V3CutterSFX.mp3 -5

# The retractor's screw (1.4 s): a ratchet of little clicks, slowing down, and a soft clunk at the end.
gen rc_click.wav $(ping square 1800 0.02 60)
args=()
t=0
for i in $(seq 1 16); do
    args+=("$t" 0.8 rc_click.wav)
    t="$(calc "$t + 0.06 + $i * 0.002")"
done
gen rc_clunk.wav $(ping sine 220/140 0.15 40)
place rc.wav "${args[@]}" 1.25 0.8 rc_clunk.wav
finish_fx rc.wav QRV_120521_V3HandleOpenSFX.mp3 -3

# A bone piece in its place: a wooden "tok" and a happy two-note chime.
gen bm_tok.wav $(ping sine 520/380 0.08 50)
bell bm_1.wav "$(hz 7)" 0.5 0.8
bell bm_2.wav "$(hz 14)" 0.6 0.8
place bm.wav 0 0.9 bm_tok.wav 0.05 0.5 bm_1.wav 0.16 0.5 bm_2.wav
finish_fx bm.wav WQ_020120_V1_Bone_MatchSFX.mp3 -3

# Cement gun (2.1 s): the trigger's click and a long, squishy push.
gen cg_click.wav $(ping square 1200 0.03 60)
noise cg_push.wav 2.0 pinknoise lowpass 900 tremolo 5 40 gain -n -3 fade h 0.15 2.0 0.3
gen cg_blop.wav synth 0.2 sine 500/200 synth 0.2 exp amod 5 0 0 0 20 fade t 0.004 0.2 0.05
place cg.wav 0 0.7 cg_click.wav 0.05 0.6 cg_push.wav 0.6 0.4 cg_blop.wav 1.3 0.4 cg_blop.wav
finish_fx cg.wav QRV_120521_V3CementGunSFX.mp3 -3
