# Level 4 played through as a child following the hint hand, both pop-ups, its end and the way back
# through the loading screen. Tools are carried so that their working tip comes onto the target
# (finger = target - the tool's probe offset); the tray's tools sit at the tray's place + (x - 200, y - 85).
@include to_level4.cmd
@layer fit

# Step 0: the shower (tray at 578, 227); its water falls 192 left of the finger onto the dusty leg.
wait 1.0
shot level4_01_armed.png
down 573 236
@slide 395 470
@rub 40
shot level4_02_shower.png
@rub 50
shot level4_03_washed.png
up
wait 3.0
# Step 1: the towel, a hundred moves.
shot level4_04_towel_armed.png
down 569 227
@slide 203 428
@rub 60
shot level4_05_towel.png
@rub 50
wait 3.0
# Step 2: the tap on the toe: the close-up, the tray comes in from the left (180, 157).
shot level4_06_zoom_armed.png
@tap 107 706
wait 0.6
shot level4_07_close_up.png
wait 0.6
# Step 3: the injection, its needle on the mark.
down 186 150
@slide 412 570
shot level4_08_injection_held.png
@wiggle
wait 1.4
shot level4_09_injecting.png
wait 4.0
# Step 4: the scraper, tip 100 right of the finger.
down 174 155
@slide 307 687
@wiggle
wait 0.8
shot level4_10_scraping.png
wait 4.0
# Steps 5 and 6: the two sprays.
down 165 215
@slide 393 700
@wiggle
wait 0.9
shot level4_11_spray.png
wait 4.0
down 169 225
@slide 393 700
@wiggle
wait 0.9
shot level4_12_second_spray.png
wait 3.6
# Step 7: the germ pop-up.
shot level4_13_germ_popup_armed.png
@tap 393 700
wait 1.6
shot level4_14_germ_popup.png
# Step 8: the germ killer, its star 178 left of the finger.
down 173 157
@slide 724 738
@wiggle
@slide 438 271
@wiggle
shot level4_15_germs.png
@slide 596 487
@wiggle
@slide 392 717
@wiggle
wait 1.2
shot level4_16_germ_popup_closing.png
wait 2.0
# Step 9: the cloth wipes the nail.
shot level4_17_cloth_armed.png
down 166 169
@slide 393 700
@rub 60
shot level4_18_wiping.png
@rub 70
wait 3.0
# Step 10: the roll-on on the sore spot; the dish comes in on the right.
down 169 175
@slide 415 764
@wiggle
wait 1.0
shot level4_19_roll_on.png
wait 4.2
# Steps 11 and 12: the tweezers, tip 114 left and 51 below the finger; let go with the first splinter.
shot level4_20_tweezers_armed.png
down 186 166
@slide 376 653
@wiggle
shot level4_21_splinter_taken.png
up
wait 1.0
shot level4_22_tweezers_on_toe.png
down 425 699
@slide 692 208
@wiggle
@slide 462 627
@wiggle
shot level4_23_second_splinter.png
@slide 692 208
@wiggle
@slide 534 661
@wiggle
@slide 692 208
@wiggle
wait 3.0
# Step 13: the X-ray scanner, its window 100 above the finger.
down 180 177
@slide 345 389
@wiggle
wait 1.2
shot level4_24_xray.png
wait 0.8
# Step 14: the tap on the film opens the bone pop-up.
@tap 364 395
wait 1.0
shot level4_25_bone_popup.png
# Step 15: the four bones into their places.
down 593 380
@slide 171 621
@wiggle
shot level4_26_bone_held.png
up
wait 1.2
down 384 332
@slide 303 630
@wiggle
up
wait 1.2
down 380 458
@slide 434 631
@wiggle
up
wait 1.2
shot level4_27_three_bones.png
down 179 384
@slide 591 642
@wiggle
up
wait 1.0
shot level4_28_bone_popup_closing.png
wait 1.6
shot level4_29_film_set.png
# Steps 16 and 17: the creams.
down 189 182
@slide 346 479
@wiggle
wait 0.7
shot level4_30_cream1.png
wait 3.0
down 180 156
@slide 396 696
@wiggle
wait 0.7
shot level4_31_cream2.png
wait 3.0
# Step 18: the bandage.
down 171 150
@slide 396 696
@wiggle
wait 0.7
shot level4_32_bandage.png
wait 2.5
# Steps 19 and 20: the plasters, five taps.
down 182 175
@slide 396 696
@wiggle
wait 1.3
shot level4_33_plasters_on_toe.png
@tap 293 685
wait 0.7
@tap 299 619
wait 0.7
@tap 301 558
wait 0.7
shot level4_34_three_plasters.png
@tap 292 490
wait 0.7
@tap 293 446
wait 3.0
shot level4_35_done.png
# The next button: the loading screen, then level selection.
@tap 700 950+B
wait 0.6
@layer centre
shot level4_36_loading.png
wait 5.6
@layer fit
shot level4_37_level_selection.png
