# The tools of the first treatment: picking glass with the plucker, cream drops and rubbing, squeezing
# pimples, the roller on the bruised finger, trimming with the knife, stitches and plasters. Friendly,
# cartoon sounds rather than realistic ones.
# out: QRV_120521_V1PluckerSnd.mp3
# out: QRV_120521_V1CreamDropSFX.mp3
# out: QRV_120521_V1creamRubSFX.mp3
# out: QRV_120521_V1PimpleSFX.mp3
# out: Qrv_120521_V1_RollSfx.mp3
# out: QRV_120521_V1KnifeCuttting.mp3
# out: QRV_120521_V1Stichsnd.mp3
# out: QRV_120521_V1PatoSFX.mp3

# Plucker: the tweezers' tiny metal click and a bright glass "tink".
noise pl_click.wav 0.008 whitenoise highpass 3000 gain -n -3 fade t 0 0.008 0.007
gen pl_metal.wav $(ping sine 4100 0.05 50)
bell pl_glass.wav 2350 0.3 1.6
place pl.wav 0 0.5 pl_click.wav 0 0.2 pl_metal.wav 0.012 0.55 pl_glass.wav
sox pl.wav -e floating-point -b 32 pl2.wav pad 0 0.1 reverb 20 50 20 0 0 -10
finish_fx pl2.wav QRV_120521_V1PluckerSnd.mp3 -3

# Cream drop: a soft "blop" falling in pitch with a little wet squish.
gen cd_blop.wav synth 0.16 sine 620/170 synth 0.16 exp amod "$(calc "1/0.16")" 0 0 0 20 fade t 0.004 0.16 0.03
noise cd_squish.wav 0.12 pinknoise bandpass 900 1.5q bend 0,-500,0.1 gain -n -3 fade h 0.01 0.12 0.09
place cd.wav 0 0.9 cd_blop.wav 0.02 0.3 cd_squish.wav
sox cd.wav -e floating-point -b 32 cd2.wav lowpass 4000
finish_fx cd2.wav QRV_120521_V1CreamDropSFX.mp3 -3

# Cream rub (a loop, also under the massager): three soft, squishy strokes in 1.2 s, each a band of
# noise swaying up and down; the seam falls between strokes.
stroke() {
    noise "$1" 0.38 pinknoise bandpass "$2" 1.2q bend "0,$3,0.18" "0,$((-$3)),0.18" gain -n -3 fade h 0.12 0.38 0.16
}
stroke r1.wav 700 300
stroke r2.wav 820 -250
stroke r3.wav 640 350
gen r_wet1.wav $(ping sine 900/500 0.04 40)
gen r_wet2.wav $(ping sine 800/450 0.04 40)
place rub.wav 0.01 1 r1.wav 0.41 0.9 r2.wav 0.81 1 r3.wav 0.2 0.12 r_wet1.wav 0.95 0.12 r_wet2.wav
sox rub.wav -e floating-point -b 32 rub2.wav lowpass 3500 pad 0 0.2 trim 0 1.2 fade t 0.003 -0 0.003
finish_loop rub2.wav QRV_120521_V1creamRubSFX.mp3 rms=-22

# Pimple: a comic little "pop" (played twice in quick succession, so it stays short).
gen pp_pop.wav synth 0.07 sine 950/260 synth 0.07 exp amod "$(calc "1/0.07")" 0 0 0 22 fade t 0.001 0.07 0.01
noise pp_burst.wav 0.025 whitenoise bandpass 2200 1q gain -n -3 fade t 0 0.025 0.022
noise pp_squish.wav 0.09 pinknoise lowpass 1200 gain -n -3 fade h 0.01 0.09 0.07
place pp.wav 0 0.35 pp_burst.wav 0.003 0.9 pp_pop.wav 0.04 0.25 pp_squish.wav
finish_fx pp.wav QRV_120521_V1PimpleSFX.mp3 -3

# Roller on the bruised finger (1.5 s, while the bruise fades): a soft rolling rumble with little bumps
# and a rising, healing shimmer.
noise ro_roll.wav 1.5 brownnoise lowpass 500 tremolo 11 60 gain -n -3 fade h 0.15 1.5 0.35
gen ro_shim.wav synth 1.5 sine 900/1800 synth 1.5 sine amod 7 30 fade h 0.5 1.5 0.5
bell ro_ding.wav 1760 0.5 0.8
place ro.wav 0 0.8 ro_roll.wav 0 0.12 ro_shim.wav 1.2 0.18 ro_ding.wav
sox ro.wav -e floating-point -b 32 ro2.wav pad 0 0.2 reverb 30 50 40 0 0 -8
finish_fx ro2.wav Qrv_120521_V1_RollSfx.mp3 -6

# Knife trimming the cut (the blade moves for 1.7 s): a light, gritty "shhhk" scrape in two strokes and a
# faint metallic ring; nothing gory.
noise kn_s1.wav 0.8 whitenoise bandpass 3800 1.2q tremolo 35 40 bend 0,300,0.7 gain -n -3 fade h 0.1 0.8 0.3
noise kn_s2.wav 0.75 whitenoise bandpass 3400 1.2q tremolo 32 40 bend 0,250,0.65 gain -n -3 fade h 0.1 0.75 0.35
gen kn_ring.wav $(ping sine 5200 0.4 40)
place kn.wav 0 0.8 kn_s1.wav 0.8 0.7 kn_s2.wav 0 0.08 kn_ring.wav
sox kn.wav -e floating-point -b 32 kn2.wav lowpass 8000
finish_fx kn2.wav QRV_120521_V1KnifeCuttting.mp3 -4

# Stitch: a quick "fwip" of the thread pulled through and a soft plucked "tuk".
noise st_zip.wav 0.12 pinknoise bandpass 1600 1.5q bend 0,900,0.11 gain -n -3 fade h 0.04 0.12 0.05
gen st_tuk.wav synth 0.2 pluck 660 0 0 30 fade t 0.001 0.2 0.1
place st.wav 0 0.7 st_zip.wav 0.1 0.7 st_tuk.wav
finish_fx st.wav QRV_120521_V1Stichsnd.mp3 -3

# Plaster: a soft padded "fump" as it is pressed on, then a tiny crinkle.
gen pa_fump.wav $(ping sine 200/110 0.12 45)
noise pa_air.wav 0.06 pinknoise lowpass 1000 gain -n -3 fade t 0.005 0.06 0.05
noise pa_crinkle.wav 0.14 whitenoise highpass 4000 tremolo 55 80 gain -n -3 fade h 0.02 0.14 0.1
place pa.wav 0 0.9 pa_fump.wav 0 0.4 pa_air.wav 0.1 0.15 pa_crinkle.wav
finish_fx pa.wav QRV_120521_V1PatoSFX.mp3 -3
