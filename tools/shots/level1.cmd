# Level 1 played through as a child following the hint hand, its ad prompt, its end and the way back
# through the loading screen. Tool tips are put on their targets (finger = target - the tool's probe offset).
@include to_level1.cmd
@layer fit

# Step 0: the plucker (armed at 0.7 s); on its way to the upper shard the hint's path crosses the lower one,
# which it takes; let go while it holds the shard.
wait 1.0
shot level1_01_armed.png
down 568 233
@slide 411 523
@wiggle
shot level1_02_plucker_shard.png
up
wait 1.0
shot level1_03_plucker_on_leg.png
# Step 1: from the leg into the dish, then the other shard too.
down 445 585
@slide 250 257-T
@wiggle
shot level1_04_shard_in_dish.png
@slide 471 848
@wiggle
@slide 250 257-T
@wiggle
up
wait 0.3
shot level1_05_dish_leaving.png
wait 1.5

# Step 2: three cream drops on the cuts (tip offset -140, -60).
shot level1_06_cream_armed.png
down 569 231
@slide 457 842
@wiggle
shot level1_07_cream_drop.png
@slide 400 517
@wiggle
@slide 274 633
@wiggle
up
wait 1.6

# The ad prompt over the level (Back), then No: back to the level.
key back
wait 0.5
@layer centre
shot adprompt_1_open.png
@tap 624 100-T/2
wait 0.3
@layer fit
shot adprompt_2_back_in_level.png

# Step 3: the finger rubs the drops into the cuts.
down 317 774
@rub 30
shot level1_08_rub_cuts.png
@rub 40
@slide 253 448 6
@rub 70
@slide 133 568 6
@rub 70
up
wait 1.2

# Steps 4 and 5: the squeezer onto the first pimple (tip offset -8, 171), then four presses.
shot level1_09_squeezer_armed.png
down 573 234
@slide 288 213
@wiggle
up
wait 1.0
shot level1_10_squeezer_on_pimple.png
@tap 287 216
wait 0.2
shot level1_11_squeeze.png
wait 1.3
@tap 211 103
wait 1.4
@tap 153 247
wait 1.4
@tap 225 494
wait 2.4

# Steps 6 to 8: cream on the crack, rubbed in by finger, then massaged away (tip offset -94, 0).
shot level1_12_second_cream_armed.png
down 587 230
@slide 218 189
@wiggle
wait 0.55
shot level1_13_cream_on_crack.png
up
wait 2.0
down 218 189
@rub 30
shot level1_14_rub_crack.png
@rub 40
up
wait 1.6
shot level1_15_massager_armed.png
down 599 234
@slide 312 189
@rub 30
shot level1_16_massage.png
@rub 40
up
wait 1.6

# Step 9: the roller on the bruised toe.
shot level1_17_roller_armed.png
down 593 243
@slide 209 755
@wiggle
up
wait 1.2
shot level1_18_rolling.png
wait 2.4

# Steps 10 to 12: the knife trims the deep cut; the tweezers (tip offset -128, -7) carry the skin away.
shot level1_19_knife_armed.png
down 582 237
@slide 287 603
@wiggle
up
wait 1.5
shot level1_20_cutting.png
wait 2.3
shot level1_21_tweezers_armed.png
down 593 245
@slide 415 610
@wiggle
shot level1_22_tweezers_skin.png
up
wait 1.0
down 445 585
@slide 254 214-T
@wiggle
up
wait 1.6

# Steps 13 and 14: the needle, five stitches.
shot level1_23_needle_armed.png
down 603 240
@slide 287 603
@wiggle
up
wait 1.0
shot level1_24_needle_at_cut.png
@tap 113 668
wait 0.6
@tap 112 650
wait 0.3
shot level1_25_stitching.png
wait 0.3
@tap 118 630
wait 0.6
@tap 117 613
wait 0.6
@tap 116 594
wait 0.4
shot level1_26_stitched.png
wait 1.6

# Steps 15 and 16: cream on the stitches, rubbed in.
shot level1_27_third_cream_armed.png
down 570 232
@slide 287 603
@wiggle
up
wait 0.6
shot level1_28_cream_on_stitches.png
wait 1.6
down 287 603
@rub 60
shot level1_29_rub_stitches.png
@rub 80
up
wait 1.5

# Steps 17 and 18: two plasters; then the last tool leaves and the level is complete.
shot level1_30_plasters_armed.png
down 581 231
@slide 287 603
@wiggle
up
wait 1.0
shot level1_31_plasters_at_cut.png
@tap 168 554
wait 0.9
@tap 167 471
wait 0.6
shot level1_32_plastered.png
wait 1.7
shot level1_33_celebration.png
wait 1.5
shot level1_34_next.png

# The next button: back to level selection through the loading screen (0.5 s fade, 5 s).
@tap 700 950+B
wait 0.3
shot return_1_fade.png
@layer centre
wait 0.5
shot return_2_loading.png
wait 2.0
shot return_3_loading.png
wait 2.1
shot return_4_loading_end.png
@layer fit
wait 0.7
shot return_5_levels.png
