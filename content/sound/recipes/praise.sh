# Sixteen short praise calls; one is drawn at random when a task is done (8 and 9 also end a level).
# out: vac_snd_1.mp3
# out: vac_snd_2.mp3
# out: vac_snd_3.mp3
# out: vac_snd_4.mp3
# out: vac_snd_5.mp3
# out: vac_snd_6.mp3
# out: vac_snd_7.mp3
# out: vac_snd_8.mp3
# out: vac_snd_9.mp3
# out: vac_snd_10.mp3
# out: vac_snd_11.mp3
# out: vac_snd_12.mp3
# out: vac_snd_13.mp3
# out: vac_snd_14.mp3
# out: vac_snd_15.mp3
# out: vac_snd_16.mp3

# number | speaking rate | words | pitch bends (sox bend triples, to make the call sing a little)
lines='1|0.8|Great job!|0.05,200,0.15 0.05,-150,0.2
2|0.7|Wow!|0.02,350,0.12 0,-350,0.15
3|0.8|Well done!|0.1,150,0.12
4|0.75|Awesome!|0.03,250,0.12 0.1,-200,0.15
5|0.75|Super!|0.02,300,0.1
6|0.8|You did it!|0.2,250,0.15
7|0.8|Fantastic!|0.1,200,0.12
8|0.8|Good job!|0.05,250,0.15 0.05,-150,0.2
9|0.75|Amazing!|0.05,200,0.15
10|0.7|Yay!|0.03,400,0.2
11|0.75|Brilliant!|0.02,250,0.12
12|0.75|Perfect!|0.03,200,0.12
13|0.8|Nice work!|0.05,150,0.15
14|0.8|Keep going!|0.1,200,0.15
15|0.7|Hooray!|0.1,350,0.15
16|0.75|Excellent!|0.03,250,0.12'

while IFS='|' read -r n rate text _; do printf 'raw%s.wav\t%s\t%s\n' "$n" "$rate" "$text"; done <<< "$lines" > speak.list
speak_all speak.list
while IFS='|' read -r n _ _ bends; do voice "raw$n.wav" "vac_snd_$n.mp3" "$bends"; done <<< "$lines"
