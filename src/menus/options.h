// The player's options screen, the debug options screen, and the two read-only screens the
// options open: the controls help and the high scores.
#pragma once

int optionsMenu();       // 1
int debugOptionsMenu();  // 1
int controlsScreen();    // 1
int highScoresScreen();  // 1
