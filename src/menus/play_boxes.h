// The two boxes that open over a running level: START pauses, SELECT deploys units and towers.
#pragma once

// 0 resume (X), 1 quit the level ("Quit game", or a failed screen lock).
int pauseMenu();

// Buys a unit or a tower for team 0; 1 in every case.
int deployMenu();
