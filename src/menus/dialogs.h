// Modal dialogs that block until the player answers.
#pragma once

// A message with an Ok box over the current screen; returns 0 once B is pressed.
int showModalMessage(const char *text);
