// Entry point of the game.
#include "shell/startup.h"

int main(int, char **) { return runGame(); }
