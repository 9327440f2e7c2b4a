/*
 * Sets the pre-launch values; a zero screen height makes the banner fit skip its division.
 */
#include "app/globals.h"

int LEVEL_NO = 0;
int CHARACTER_NO = 1;
int MUSIC = 1;
int MuteSnd2 = 0;
int soundID = 0;
bool iPhone5 = false;
int BtnPosI5 = 0;
int ToolPosI5 = 0;
eng::Size WinSize{0, 0};
eng::Size ResolutionSize{0, 0};
float Device_Resosultion_Height = 0;
bool IS_MORE_GAMES = true;
