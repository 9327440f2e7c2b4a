# The level names, said when a level is picked.
# out: QRV_120521_Lvl_Lvl1Sfx.mp3
# out: QRV_120521_Lvl_Lvl2Sfx.mp3
# out: QRV_120521_Lvl_Lvl3Sfx.mp3
# out: QRV_120521_Lvl_Lvl4Sfx.mp3
# out: QRV_120521_Lvl_Lvl5Sfx.mp3
# out: QRV_120521_Lvl_Lvl6Sfx.mp3
words=(one two three four five six)
for n in 1 2 3 4 5 6; do printf 'raw%s.wav\t0.8\tLevel %s!\n' "$n" "${words[$((n - 1))]}"; done > speak.list
speak_all speak.list
for n in 1 2 3 4 5 6; do voice "raw$n.wav" "QRV_120521_Lvl_Lvl${n}Sfx.mp3" "0.25,200,0.15"; done
