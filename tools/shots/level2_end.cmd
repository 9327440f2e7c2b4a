# Level 2 after its close-up (see level2.cmd): stitches, cream, bandage, patches, the end, and the way back
# to level selection through the loading screen.
@layer fit
wait 1.0
shot level2_30_stitcher_armed.png
# Step 16: the stitcher to the wound; step 17: six stitches.
down 588 258
@slide 205 448
@wiggle
up
wait 0.8
@tap 382 350
wait 0.4
shot level2_31_first_stitch.png
wait 0.4
@tap 376 397
wait 0.8
@tap 380 444
wait 0.8
@tap 372 492
wait 0.8
@tap 365 538
wait 0.8
@tap 377 585
wait 0.6
shot level2_32_stitched.png
wait 2.6

# Step 18: the cream tube to the stitches; step 19: the cream rubbed in with the finger.
down 573 235
@slide 205 448
@wiggle
up
wait 0.5
shot level2_33_cream_on.png
wait 2.8
down 205 448
@rub 60
shot level2_34_cream_rub.png
@rub 70
up
wait 1.0

# Step 20: the bandage; step 21: the patch tool; step 22: four patches.
down 594 232
@slide 205 448
@wiggle
up
wait 0.6
shot level2_35_bandage.png
wait 2.0
down 538 263
@slide 205 448
@wiggle
up
wait 0.8
@tap 156 542
wait 0.9
@tap 150 463
wait 0.9
@tap 178 358
wait 0.9
@tap 202 303
wait 0.6
shot level2_36_patches.png
wait 3.0
shot level2_37_complete.png
@tap 700 950+B
wait 0.6
@layer centre
shot level2_38_loading.png
wait 5.6
@layer fit
shot level2_39_level_selection.png
