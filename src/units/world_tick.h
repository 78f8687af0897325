// The per-frame world tick: nearest-unit tagging, team turns, one path request, every unit's
// behaviour with its automatic fire and steering, then every operational building's behaviour.
#pragma once

struct Unit;

// The next unit of gUnits to tag; NULL starts again at the head. Moved off a unit that is removed.
extern Unit *gTagCursor;

// Once a frame unless the "Ai:" setting is non-zero; 0.
int updateWorld();
int updateUnits();

// dx·dx + dy·dy.
int distanceSquared(const int &dx, const int &dy);

// No path of the game calls it: with flag non-zero 1 when a - b <= 0, else 0; with flag 0 3 when
// a - b > 0, else 2.
int compareDelta(int a, int b, int flag);
