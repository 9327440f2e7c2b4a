# From the first start to level 5 without pictures: loading, title, level selection, X-ray room.
@layer fit
wait 9.5
# title: play
@tap 239 115
# level selection: wait for the panel, pick level 5; the lift ride ends 4.5 s later
wait 5.8
@tap 184 142
wait 5.0
# X-ray room: the scanner, the sweep, the marker; level 5 starts 2 s after the marker's tap
@tap 66 530
wait 9.0
@tap 276 78
wait 2.1
