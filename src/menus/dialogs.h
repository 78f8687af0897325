// Modal dialogs that block until the player answers: Yes/No, a three-letter name, a message.
#pragma once

const int NAME_LENGTH = 3;
// The name edited by enterName; "AAA" at first, kept between calls for the whole run.
extern char gNameBuffer[NAME_LENGTH + 1];
// x offsets of the name's letters, added to 20.
extern int gNameLetterX[NAME_LENGTH];

const int ANSWER_NO = 0;
const int ANSWER_YES = 1;

// Asks the question over the current screen: ANSWER_YES (LEFT) or ANSWER_NO (RIGHT), answered
// with B. The selection starts at Yes unless the caller starts it elsewhere: a question whose Yes
// loses something starts at No, so that a habitual press of B keeps it.
int confirmYesNo(const char *question, int startAnswer = ANSWER_YES);

// Edits gNameBuffer over the current screen: UP/DOWN change the letter, LEFT/RIGHT the
// position, B stores the letter, START finishes. Returns gNameBuffer.
char *enterName(const char *prompt);

// A message with an Ok box drawn once over the current screen; returns 0 once B is pressed.
// The screen keeps showing it until the caller draws again.
int showModalMessage(const char *text);
