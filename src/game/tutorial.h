// The scripted tutorial offered to a new game.
#pragma once

// Plays "Tutorial.map" with its hint boxes until the player quits or the tutorial ends by
// itself (1).
int playTutorial();
