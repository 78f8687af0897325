// The scripted player of the match runner: plays team 0 through the controls alone, as a
// person would, by queueing joystick-0 button events. It reads the world to decide what to
// press and never changes it.
#pragma once

#include <string>

struct BotReport {
    int captures = 0;          // Citadels raised on free sites
    int buildings = 0;         // buildings bought through the build menu
    int deployed = 0;          // units and towers bought through the deploy box
    int repairs = 0;           // full repairs at an own Citadel
    int enemyCitadelsDown = 0; // enemy Citadels that fell while it played
    std::string story;         // the main steps with their game times, for the verbose log
};

// Who sits at the controls: the expert plans like a practised player and answers in a fifth of a
// second; the novice plays as a person new to the game (see the profiles in bot.cpp).
enum BotKind { BOT_EXPERT, BOT_NOVICE };

// Forgets everything of the last level; call after the level has started.
void botBegin(int verbose, BotKind kind = BOT_EXPERT);

// One decision before every frame: reads the world and queues the presses this frame needs.
void botFrame();

const BotReport &botReport();
