# The tools of the toe treatment: the shower and the towel over the whole leg, the injection, the two
# sprays, the germ killer, the bandage, and the click of a bone settling into its place. Friendly,
# cartoon sounds rather than realistic ones. The towel and injection sounds come with
# level 3; the spray, germ and bandage sounds are shared with level 2's tools: the last block below
# makes them too, so that this level is complete on its own; one recipe is enough once both are in.
# out: QRV_120521_V4Shower.mp3
# out: QRV_120521_V3Bone_MatchSFX.mp3
# out: QRV_120521_V2SpraySingleSfx.mp3
# out: QRV_120521_V2GermKillSnd.mp3
# out: QRV_120521_V2BandageSnd.mp3

# Shower (a loop while the shower head is held): a soft hiss of falling water with a gentle patter of
# drops; 2 s, the seam falls in the steady hiss.
noise sh_hiss.wav 2 pinknoise highpass 900 lowpass 7000 tremolo 3 12 gain -n -3
noise sh_patter.wav 2 whitenoise bandpass 2600 2q tremolo 23 70 gain -n -6
gen sh_d1.wav $(ping sine 1500/2400 0.05 40)
gen sh_d2.wav $(ping sine 1300/2100 0.05 40)
place sh.wav 0 0.8 sh_hiss.wav 0 0.35 sh_patter.wav 0.3 0.12 sh_d1.wav 1.1 0.1 sh_d2.wav 1.6 0.1 sh_d1.wav
sox sh.wav -e floating-point -b 32 sh2.wav trim 0 2 fade t 0.004 -0 0.004
finish_loop sh2.wav QRV_120521_V4Shower.mp3 rms=-22

# Bone in its place: a wooden "tok" and two rising chime notes.
gen bm_tok.wav $(ping sine 520/380 0.08 50)
bell bm_n1.wav "$(hz 7)" 0.45 0.8
bell bm_n2.wav "$(hz 14)" 0.6 0.8
place bm.wav 0 0.9 bm_tok.wav 0.06 0.45 bm_n1.wav 0.16 0.45 bm_n2.wav
finish_fx bm.wav QRV_120521_V3Bone_MatchSFX.mp3 -3

# --- shared with the earlier levels ---------------------------------------------------------------

# One spray: a quick pump click and a short airy "psssht".
noise sp_click.wav 0.012 whitenoise highpass 3000 gain -n -3 fade t 0 0.012 0.01
noise sp_air.wav 0.55 whitenoise highpass 2500 lowpass 9000 gain -n -3 fade h 0.02 0.55 0.3
place sp.wav 0 0.5 sp_click.wav 0.02 0.8 sp_air.wav
finish_fx sp.wav QRV_120521_V2SpraySingleSfx.mp3 -4

# Germ gone: a squeaky, comic "pop" that falls away, with a sparkle.
gen gk_pop.wav synth 0.12 sine 1200/300 synth 0.12 exp amod "$(calc "1/0.12")" 0 0 0 22 fade t 0.001 0.12 0.02
gen gk_squeak.wav synth 0.1 square 1800/2600 fade t 0.005 0.1 0.05
bell gk_sparkle.wav 2637 0.3 1.2
place gk.wav 0 0.9 gk_pop.wav 0 0.12 gk_squeak.wav 0.08 0.3 gk_sparkle.wav
finish_fx gk.wav QRV_120521_V2GermKillSnd.mp3 -3

# Bandage: a soft unrolling rustle and a padded pat.
noise ba_roll.wav 0.5 pinknoise bandpass 1800 1.5q tremolo 30 60 gain -n -3 fade h 0.05 0.5 0.2
gen ba_pat.wav $(ping sine 180/110 0.12 45)
place ba.wav 0 0.6 ba_roll.wav 0.45 0.9 ba_pat.wav
finish_fx ba.wav QRV_120521_V2BandageSnd.mp3 -3
