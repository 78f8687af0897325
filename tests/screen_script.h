// A script of button events fed to the game one at a time, each when the game polls and finds
// nothing else pending, with pictures of the screen taken and calls made at chosen points: the
// screens are driven and seen as a player drives and sees them. Events queued with pushPress
// still come first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

// Appends steps to the script.
void scriptPress(int button);
void scriptRelease(int button);
void scriptTap(int button);  // press and release
void scriptTaps(const std::vector<int> &buttons);
// The next poll finds nothing pending: it ends the batch of events a dialog takes at once, as
// the player's pause before the next press would.
void scriptGap();
// The screen as it stands the next time the game waits for input: what the player sees then.
void scriptShot(const std::string &name);

// Runs the call the next time the game waits for input (to change files while a screen is open,
// or to look at what it has done so far).
void scriptCall(std::function<void()> call);

// A picture the script took (owned by the script), or NULL when that step was never reached.
SDL_Surface *scriptPicture(const std::string &name);

// Presses, pictures and calls not reached yet (a release left over once a screen has gone
// does not count).
int scriptStepsLeft();

// Drops the steps and the pictures. While a script has been started and is used up, a game that
// keeps waiting for input fails the test and is fed X, B and START until it lets go.
void scriptStart();
void scriptStop();
