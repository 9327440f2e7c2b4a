# Level 3 played through as a child following the hint hand, the bone puzzle included, its end and the way
# back through the loading screen. Touches are where the hint hand points; tray tools at their slots.
@include to_level3.cmd
@layer fit

wait 1.0
shot level3_00_start.png
# Step 0: the spray over the leg.
down 560 156
@slide 339 397
@rub 20
shot level3_01_spray.png
@rub 120
up
wait 3.0
shot level3_02_wet.png
# Step 1: the foam.
down 565 159
@slide 339 397
@rub 20
shot level3_03_foam.png
@rub 120
up
wait 3.0
# Step 2: the trimmer.
down 566 79
@slide 339 397
@rub 60
shot level3_04_trim.png
@rub 80
up
wait 3.0
# Step 3: the spray again.
down 565 156
@slide 339 397
@rub 140
up
wait 3.0
shot level3_05_wet_again.png
# Step 4: the towel.
down 555 82
@slide 339 397
@rub 40
shot level3_06_towel.png
@rub 100
up
wait 3.0
# Step 5: the antiseptic dropper.
down 568 142
@slide 307 583
@wiggle
wait 1.2
shot level3_07_dropper.png
up
wait 4.5
# Step 6: the swab spreads it.
down 572 101
@slide 307 583
@rub 60
shot level3_08_swab.png
@rub 80
up
wait 3.0
# Step 7: the syringe.
down 582 73
@slide 315 477
@wiggle
wait 1.0
shot level3_09_syringe.png
up
wait 4.5
# Step 8: the marker pen.
down 571 73
@slide 323 660
@wiggle
up
wait 1.5
shot level3_10_pen.png
wait 4.5
# Step 9: the cutter.
down 571 63
@slide 323 660
@wiggle
up
wait 1.5
shot level3_11_cutter.png
wait 4.5
shot level3_12_cut.png
# Step 10: the retractor on the cut.
down 565 111
@slide 323 660
@wiggle
up
wait 1.5
shot level3_13_retractor.png
# Step 11: its handle opens it.
@tap 274 290
wait 0.8
shot level3_14_opening.png
wait 2.0
shot level3_15_open.png
# Step 12: the laser on the dust (its spot works right of the finger).
down 572 107
@slide 322 653
@rub 40
shot level3_16_laser.png
@rub 100
up
wait 3.0
shot level3_17_clean.png
# Step 13: a tap on the crack opens the puzzle.
@tap 336 700
wait 1.0
shot level3_18_puzzle.png
# Step 14: the nine pieces, each to its own place.
down 604 144
@slide 550 552
@wiggle
shot level3_19_piece_held.png
up
wait 1.2
down 372 114
@slide 335 505
@wiggle
up
wait 1.2
down 147 144
@slide 174 552
@wiggle
up
wait 1.2
down 145 321
@slide 497 647
@wiggle
up
wait 1.2
shot level3_20_puzzle_half.png
down 427 290
@slide 335 600
@wiggle
up
wait 1.2
down 608 342
@slide 550 742
@wiggle
up
wait 1.2
down 309 201
@slide 336 695
@wiggle
up
wait 1.2
down 552 248
@slide 174 741
@wiggle
up
wait 1.2
down 279 357
@slide 335 790
@wiggle
up
wait 0.6
shot level3_21_puzzle_done.png
wait 2.0
shot level3_22_mended.png
# Step 15: the cement gun.
down 570 83
@slide 322 653
@wiggle
wait 1.5
shot level3_23_cement.png
up
wait 5.0
# Step 16: the handle closes the retractor.
@tap 240 290
wait 1.0
shot level3_24_closing.png
wait 2.5
# Step 17: the stitcher.
down 579 127
@slide 323 660
@wiggle
up
wait 1.0
shot level3_25_stitcher.png
# Step 18: seven stitches down the cut.
@tap 148 840
wait 0.6
@tap 147 789
wait 0.6
@tap 148 737
wait 0.6
shot level3_26_stitching.png
@tap 146 685
wait 0.6
@tap 148 633
wait 0.6
@tap 147 581
wait 0.6
@tap 146 529
wait 0.8
shot level3_27_stitched.png
wait 3.0
# Step 19: the cream tube.
down 581 84
@slide 322 653
@wiggle
wait 0.6
shot level3_28_cream.png
up
wait 3.0
# Step 20: the cream rubbed in with the finger.
down 322 653
@rub 30
shot level3_29_rub.png
@rub 50
up
wait 1.5
# Step 21: the bandage roll.
down 589 111
@slide 322 653
@wiggle
up
wait 1.0
# Step 22: three layers.
@tap 389 741
wait 1.0
shot level3_30_bandage.png
@tap 408 599
wait 1.0
@tap 407 511
wait 3.5
shot level3_31_done.png
@tap 700 950+B
wait 6.5
shot level3_32_level_selection.png
