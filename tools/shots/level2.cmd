# Level 2 up to its close-up, played as a child following the hint hand (level2_road.py plays the close-up
# and then level2_end.cmd). The finger goes where the hint hand points; tool tips that work at an offset
# reach their targets on the way or while the finger wiggles there.
@include to_level2.cmd
@layer fit

# Step 0: the scissors (armed at 0.75 s) to the first hair.
wait 1.0
shot level2_01_armed.png
down 575 239
@slide 88 701
@wiggle
shot level2_02_scissors.png
up
wait 1.0
# Step 1: five snips, the scissors moving along the hairs.
@tap 187 676
wait 0.3
shot level2_03_snip.png
wait 0.7
@tap 269 683
wait 1.0
@tap 338 668
wait 1.0
@tap 404 631
wait 1.0
@tap 460 599
wait 0.5
shot level2_04_hair_cut.png
wait 3.0

# Step 2: the plucker to the first shard; let go while it holds it, it lies on the leg.
shot level2_05_plucker_armed.png
down 574 231
@slide 339 361
@wiggle
shot level2_06_plucker_shard.png
up
wait 1.0
shot level2_07_plucker_on_leg.png
# Step 3: into the dish, then the other two shards.
down 541 442
@slide 112 229
@wiggle
shot level2_08_shard_in_dish.png
@slide 108 566
@wiggle
@slide 112 229
@wiggle
@slide 260 138
@wiggle
@slide 112 229
@wiggle
up
wait 0.4
shot level2_09_dish_leaving.png
wait 2.6

# Step 4: the spray to the first glass cut; step 5: three sprays.
down 579 320
@slide 339 361
@wiggle
up
wait 1.0
@tap 430 252
wait 0.5
shot level2_10_spray.png
wait 1.4
@tap 228 442
wait 1.8
@tap 394 40
wait 1.2
shot level2_11_glass_cuts_sprayed.png
wait 3.0

# Step 6: the rash spray over the three rashes.
shot level2_12_rash_spray_armed.png
down 579 299
@slide 163 208
@rub 40
shot level2_13_rash_spraying.png
@rub 30
@slide 89 646
@rub 70
@slide 327 497
@rub 70
up
wait 0.3
shot level2_14_rashes_gone.png
wait 2.6

# Step 7: the pimple tool to the first pimple; step 8: three presses.
down 579 226
@slide 249 607
@wiggle
up
wait 1.4
shot level2_15_pimple_tool.png
@tap 254 441
wait 1.3
@tap 131 206
wait 1.3
@tap 297 235
wait 1.0
shot level2_16_pimples_gone.png
wait 2.6

# Step 9: the cream tube to the first small cut; step 10: two drops.
down 583 240
@slide 285 254
@wiggle
up
wait 1.3
@tap 450 254
wait 0.3
shot level2_17_cream_drop.png
wait 0.7
@tap 289 473
wait 3.5

# Step 11: the container opened; step 12: the dipping tool dipped into it.
shot level2_18_container_armed.png
@tap 551 286
wait 1.0
down 604 276
@slide 555 397
@wiggle
up
wait 1.2
shot level2_19_dipping.png
wait 3.4
# Step 13: the wound rubbed clean with the dipped tool.
down 551 480
@slide 205 448
@rub 20
shot level2_20_wound_rub.png
@rub 50
up
wait 0.5
shot level2_21_wound_clean.png
wait 2.5

# Step 14: the injection.
down 578 217
@slide 249 536
@wiggle
up
wait 1.2
shot level2_22_injection.png
wait 3.5

# Step 15: the close-up tool to the wound; the close-up opens.
down 575 249
@slide 205 448
@wiggle
up
wait 1.3
shot level2_23_close_up.png
