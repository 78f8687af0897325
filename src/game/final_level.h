// The final survival level that follows the campaign.
#pragma once

// Plays "Complete.map" until the player quits or dies after the statistics boxes, then offers
// the final score to the high-score table. The quit code, or 1 after a death.
int playFinalLevel();
