# Level 6 played through as a child following the hint hand: the drill, the plate and the four screws, its
# end and the way back through the loading screen. Touches are where the hint hand points; tray tools at
# their slots (tray point (x, y) is level point (378 + x, -48 + y), on a tall screen too).
@include to_level6.cmd
@layer fit

wait 1.0
shot level6_00_start.png
# Step 0: the antiseptic dropper.
down 578 118
@slide 394 505
@wiggle
wait 1.2
shot level6_01_dropper.png
up
wait 5.5
# Step 1: the swab spreads it.
down 574 63
@slide 394 505
@rub 60
shot level6_02_swab.png
@rub 80
up
wait 3.0
# Step 2: the syringe.
down 581 30
@slide 384 584
@wiggle
wait 1.0
shot level6_03_syringe.png
up
wait 5.2
# Step 3: the marker pen.
down 576 35
@slide 387 531
@wiggle
up
wait 1.5
shot level6_04_pen.png
wait 4.0
# Step 4: the cutter.
down 569 28
@slide 387 531
@wiggle
up
wait 1.5
shot level6_05_cutter.png
wait 4.0
shot level6_06_cut.png
# Step 5: the retractor on the cut.
down 568 69
@slide 387 531
@wiggle
up
wait 2.2
shot level6_07_retractor.png
# Step 6: its handle opens it.
@tap 335 208
wait 0.8
shot level6_08_opening.png
wait 1.6
shot level6_09_open.png
# Step 7: the cement gun.
down 570 38
@slide 388 531
@wiggle
up
wait 2.0
shot level6_10_cement.png
wait 3.3
# Step 8: the drill on the first hole.
down 587 88
@slide 384 788
@wiggle
up
wait 1.5
shot level6_11_drill.png
# Step 9: four holes.
@tap 207 793
wait 0.4
shot level6_12_drilling.png
wait 1.1
@tap 208 713
wait 1.5
@tap 213 363
wait 1.5
@tap 209 283
wait 0.5
shot level6_13_drilled.png
wait 3.1
# Step 10: the plate.
down 566 31
@slide 387 531
@wiggle
up
wait 3.0
shot level6_14_plate.png
# Step 11: four screws, each brought to its hole from the right.
down 571 32
@slide 548 749
@slide 388 749 4
@wiggle
up
wait 1.3
down 571 32
@slide 548 668
@slide 388 668 4
@wiggle
up
wait 1.3
shot level6_15_screws.png
down 571 32
@slide 548 323
@slide 388 323 4
@wiggle
up
wait 1.3
down 571 32
@slide 548 240
@slide 388 240 4
@wiggle
up
wait 3.0
shot level6_16_screwed.png
# Step 12: the screwdriver.
down 586 35
@slide 388 749
@wiggle
up
wait 1.5
# Step 13: four turns.
@tap 544 739
wait 0.6
shot level6_17_driving.png
wait 1.4
@tap 545 659
wait 2.0
@tap 545 312
wait 2.0
@tap 544 229
wait 3.5
shot level6_18_fixed.png
# Step 14: the handle closes the retractor.
@tap 215 208
wait 0.8
shot level6_19_closing.png
wait 1.6
# Step 15: the stitcher.
down 581 89
@slide 387 531
@wiggle
up
wait 1.5
shot level6_20_stitcher.png
# Step 16: seven stitches down the cut.
@tap 206 870
wait 0.7
@tap 203 767
wait 0.7
@tap 204 663
wait 0.7
shot level6_21_stitching.png
@tap 207 559
wait 0.7
@tap 206 455
wait 0.7
@tap 208 351
wait 0.7
@tap 207 247
wait 1.0
shot level6_22_stitched.png
wait 2.2
# Step 17: the cream tube.
down 584 45
@slide 387 531
@wiggle
wait 0.6
shot level6_23_cream.png
up
wait 3.6
# Step 18: the cream rubbed in with the finger.
down 387 531
@rub 30
shot level6_24_rub.png
@rub 40
up
wait 1.2
# Step 19: the bandage roll.
down 584 53
@slide 387 531
@wiggle
up
wait 1.5
# Step 20: five layers.
@tap 493 794
wait 0.9
@tap 484 626
wait 0.9
shot level6_25_bandage.png
@tap 456 501
wait 0.9
@tap 429 371
wait 0.9
@tap 409 204
wait 3.5
shot level6_26_done.png
@tap 700 950+B
wait 6.5
shot level6_27_level_selection.png
