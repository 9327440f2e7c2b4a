# The ad prompt over level 1 and its Yes: to level selection with a 1 s fade, the level left beneath.
@include to_level1.cmd
@layer fit
wait 1.0
@tap 60 950+B
wait 0.25
@layer centre
shot adprompt_3_from_level_button.png
@tap 144 100-T/2
wait 0.1
shot adprompt_4_yes.png
wait 0.4
shot adprompt_5_fade.png
@layer fit
wait 1.0
shot adprompt_6_levels.png
