# The scenes around the levels, from the first start to the X-ray room of level 1.
# Touches are in the running scene layer's coordinates (expand.py maps them on a tall screen).

# Loading screen (first start): the title fills and the thermometer rises over 5 s, then a 0.5 s fade.
@layer centre
wait 0.1
shot loading_1_start.png
wait 1.0
shot loading_2_dots.png
wait 1.4
shot loading_3_half.png
wait 2.4
shot loading_4_end.png
wait 0.25
shot loading_5_fade.png

# Title screen, created at 5 s: the buttons slide up and the title drops in after 0.5 s.
@layer fit
wait 0.6
shot title_1_intro.png
wait 0.4
shot title_2_intro.png
wait 3.4
shot title_3_settled.png
# The play button: a press bounce of 0.7 s, then a 0.5 s fade to level selection.
@tap 239 115
wait 0.1
shot title_4_play.png
wait 0.6

# Level selection: doors 1.5 s, the walk 2.2 s, the panel 0.7 s.
wait 0.3
shot levels_1_fade.png
wait 0.6
shot levels_2_doors.png
wait 1.6
shot levels_3_walk.png
wait 1.0
shot levels_4_walk_end.png
wait 1.2
shot levels_5_panel.png
# Level 1: the panel shrinks, the doors close in front of the lift, the lift goes up (4.5 s in all).
@tap 184 812
wait 0.2
shot levels_6_pick.png
wait 0.7
shot levels_7_panel_closing.png
wait 1.3
shot levels_8_doors_closing.png
wait 1.4
shot levels_9_lift.png
wait 0.8

# The X-ray room: the hint on the scanner after 0.5 s.
wait 0.2
shot xray_1_start.png
wait 1.0
shot xray_2_ready.png
@tap 66 530
wait 0.8
shot xray_3_scanner.png
wait 1.9
shot xray_4_sweep.png
wait 1.5
shot xray_5_sweep.png
wait 1.5
shot xray_6_sweep.png
# Reveal at 7.7 s after the tap, the hint on the marker 0.7 s later.
wait 2.4
shot xray_7_reveal.png
wait 0.8
shot xray_8_marker.png
@tap 323 97
wait 0.3
shot xray_9_leaving.png
wait 2.0
shot level1_0_start.png
