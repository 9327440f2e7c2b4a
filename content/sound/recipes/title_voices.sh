# The title screen's two voice lines: a welcome when it opens, a giggle when the title is tapped.
# out: QRV_120521_MS_TitleVac1.mp3
# out: QRV_120521_MS_TitleVac2.mp3
printf 'raw1.wav\t0.92\tWelcome, little doctor!\nraw2.wav\t0.9\tHee hee! That tickles!\n' > speak.list
speak_all speak.list
voice raw1.wav QRV_120521_MS_TitleVac1.mp3 "0.05,150,0.2"
voice raw2.wav QRV_120521_MS_TitleVac2.mp3 "0.02,300,0.15 0.05,-300,0.1"
