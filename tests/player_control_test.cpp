// The player's controls, driven by queued joystick-0 button events: driving, firing, weapon
// change with the latch, leaving the level, the pause and deploy boxes, the repair at a Citadel
// and the debug waypoint keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "menus/screen_loop.h"
#include "path/path_search.h"
#include "render/floating_text.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "units/player_control.h"
#include "units/team.h"

namespace {

const int NONE = -1;

// Each test gets a combat world with the player's tank at (100, 100), a cleared weapon latch and
// an empty event, and leaves with the event queue flushed, so presses queued by one test never
// reach the next.
class PlayerControl : public ::testing::Test {
protected:
    // Owns every unit and building the tests add; clearWorld removes them all, after which the old
    // tank pointer must not be used.
    CombatWorld world;
    // Points into the world and is replaced by each call of resetTank, never kept across a
    // clearWorld.
    Unit *tank = nullptr;

    void SetUp() override {
        tank = world.addPlayer(100, 100);
        // A latch left at 1 by an earlier test would block both volume buttons, as
        // TheLatchMakesOnePressOneChange shows.
        gPlayButtonLatch = 0;
        // Zeroed so the last event an earlier test polled is not read again by the code under
        // test.
        gEvent = SDL_Event();
    }

    void TearDown() override { flushEvents(); }

    // Presses that reach the game at once and then read as held.
    static void hold(const std::vector<int> &buttons) {
        // Every press goes through consolePollEvent here, so the code under test finds the queue
        // empty and sees the buttons only through what was already polled.
        for (int button : buttons) pushPress(button);
        // The body is empty on purpose: the condition does the polling and the loop stops once the
        // queue runs dry.
        while (consolePollEvent(&gEvent)) {
        }
    }
    // Drops queued presses and clears the polled event, so no button counts as held for the next
    // case.
    static void releaseAll() {
        flushEvents();
        gEvent = SDL_Event();
    }

    // The game clock as a frame would take it: the tick count less the paused time.
    static Uint32 gameClock() { return tickCount() - gPausedTime; }

    void resetTank() {
        // clearWorld also removes the old tank, so tank is taken again from the fresh addPlayer.
        world.clearWorld();
        tank = world.addPlayer(100, 100);
        // The latch goes back to 0 with each new tank, so a weapon change in one case cannot block
        // the next.
        gPlayButtonLatch = 0;
    }
};

}  // namespace

TEST_F(PlayerControl, TheStickDrivesTheFirstHeldDirection) {
    struct Case {
        const char *name;
        std::vector<int> buttons;
        int driveX, driveY;
        // Straight up or down keeps vy and zeroes vx; straight left or right keeps vx and zeroes
        // vy; a diagonal or nothing held keeps both. For example, "up" gives a drive of (0, -800)
        // and a velocity of (0, 40).
        float vx, vy;  // from 30 and 40
    };
    const Case cases[] = {
        {"up", {BUTTON_UP}, 0, -800, 0, 40},
        {"up and left: only up counts", {BUTTON_LEFT, BUTTON_UP}, 0, -800, 0, 40},
        {"down", {BUTTON_DOWN}, 0, 800, 0, 40},
        {"right", {BUTTON_RIGHT}, 800, 0, 30, 0},
        {"left", {BUTTON_LEFT}, -800, 0, 30, 0},
        {"up-left", {BUTTON_UP_LEFT}, -800, -800, 30, 40},
        {"up-right", {BUTTON_UP_RIGHT}, 800, -800, 30, 40},
        {"down-right", {BUTTON_DOWN_RIGHT}, 800, 800, 30, 40},
        {"down-left", {BUTTON_DOWN_LEFT}, -800, 800, 30, 40},
        {"nothing held", {}, 0, 0, 30, 40},
    };
    // Each case starts from no buttons and a fresh tank, so the velocities checked are only those
    // this case leaves.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        resetTank();
        tank->vx = 30;
        tank->vy = 40;
        hold(c.buttons);
        EXPECT_EQ(0, updatePlayer());
        EXPECT_EQ(c.driveX, tank->steer[STEER_DRIVE].x);
        EXPECT_EQ(c.driveY, tank->steer[STEER_DRIVE].y);
        EXPECT_EQ(c.vx, tank->vx);
        EXPECT_EQ(c.vy, tank->vy);
        // Driving by the stick writes only the drive slot; the seek slot stays at 0.
        EXPECT_EQ(0, tank->steer[STEER_SEEK].x);
    }

    // The slot is added to: a second call in the same frame drives twice as hard.
    releaseAll();
    resetTank();
    // With a force of 500 each call adds 500 to each axis of the drive slot, so two calls reach
    // -1000 and 1000.
    tank->steerForce = 500;
    hold({BUTTON_DOWN_LEFT});
    movePlayer(tank);
    movePlayer(tank);
    EXPECT_EQ(-1000, tank->steer[STEER_DRIVE].x);
    EXPECT_EQ(1000, tank->steer[STEER_DRIVE].y);
}

TEST_F(PlayerControl, FaceButtonsFireInTheirDirections) {
    struct Case {
        const char *name;
        std::vector<int> buttons;
        int direction;
    };
    // Opposite buttons held together give a single direction, B over A and X over Y, and with
    // three held the B-and-Y pair wins over B-and-X. The order of the pushes differs between
    // cases, so the result does not depend on the order of presses.
    const Case cases[] = {
        {"B right", {BUTTON_B}, DIR_RIGHT},
        {"X down", {BUTTON_X}, DIR_DOWN},
        {"A left", {BUTTON_A}, DIR_LEFT},
        {"Y up", {BUTTON_Y}, DIR_UP},
        {"B and Y", {BUTTON_Y, BUTTON_B}, DIR_UP_RIGHT},
        {"B and X", {BUTTON_B, BUTTON_X}, DIR_DOWN_RIGHT},
        {"A and Y", {BUTTON_A, BUTTON_Y}, DIR_UP_LEFT},
        {"A and X", {BUTTON_X, BUTTON_A}, DIR_DOWN_LEFT},
        {"B, Y and X: B and Y come first", {BUTTON_X, BUTTON_Y, BUTTON_B}, DIR_UP_RIGHT},
        {"A and B: B alone", {BUTTON_A, BUTTON_B}, DIR_RIGHT},
        {"X and Y: X alone", {BUTTON_Y, BUTTON_X}, DIR_DOWN},
        {"none", {}, NONE},
        {"the stick alone", {BUTTON_RIGHT}, NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        resetTank();
        // Cleared for each case, so a count of 1 means exactly this call's shot.
        gLevelBulletsFired = 0;
        hold(c.buttons);
        EXPECT_EQ(0, playerFire(tank));
        if (c.direction == NONE) {
            EXPECT_EQ(0, CombatWorld::bulletCount());
            EXPECT_EQ(0, gLevelBulletsFired);
            continue;
        }
        ASSERT_EQ(1, CombatWorld::bulletCount());
        EXPECT_EQ(c.direction, gBullets->direction);
        EXPECT_EQ(TEAM_PLAYER, gBullets->team);
        EXPECT_EQ(1, gLevelBulletsFired);
        // The shot stamps the game time on the weapon, and the next shot's reload is measured from
        // it.
        EXPECT_EQ(gGameTime, tank->weapon.lastFireTime);
    }
}

TEST_F(PlayerControl, TheTankFiresOnlyWhenReloaded) {
    tank->weapon.extraRefireMs = 20;  // plasma's 180 ms is long enough to be lengthened
    hold({BUTTON_B});
    updatePlayer();
    EXPECT_EQ(1, CombatWorld::bulletCount());
    // 200 ms after the first shot is still not enough; one more millisecond fires, so the wait
    // must exceed 180 + 20 ms.
    world.passMs(200);
    updatePlayer();
    EXPECT_EQ(1, CombatWorld::bulletCount());
    world.passMs(1);
    updatePlayer();
    EXPECT_EQ(2, CombatWorld::bulletCount());
}

TEST_F(PlayerControl, VolumeButtonsChangeToTheNextWeaponWithAmmunition) {
    struct Case {
        const char *name;
        int start;
        int button;
        std::vector<std::pair<int, int>> ammo;  // besides unlimited plasma
        int result;
    };
    // VOL- and VOL+ walk the weapons in opposite directions and skip any weapon with no
    // ammunition; an ammunition of -1 counts as available, as the flamethrower case shows.
    const Case cases[] = {
        {"VOL- on plasma to the repair gun", WEAPON_PLASMA, BUTTON_VOL_DOWN, {{WEAPON_REPAIR_GUN, 3}, {WEAPON_ROCKET, 1}},
         WEAPON_REPAIR_GUN},
        {"VOL- skips an empty repair gun", WEAPON_PLASMA, BUTTON_VOL_DOWN, {{WEAPON_ROCKET, 2}}, WEAPON_ROCKET},
        {"VOL- goes all the way down", WEAPON_PLASMA, BUTTON_VOL_DOWN, {{WEAPON_MISSILE, 1}}, WEAPON_MISSILE},
        {"VOL- with plasma alone", WEAPON_PLASMA, BUTTON_VOL_DOWN, {}, WEAPON_PLASMA},
        {"VOL+ on the repair gun to plasma", WEAPON_REPAIR_GUN, BUTTON_VOL_UP, {{WEAPON_REPAIR_GUN, 1}}, WEAPON_PLASMA},
        {"VOL+ to unlimited flames", WEAPON_PLASMA, BUTTON_VOL_UP, {{WEAPON_FLAMETHROWER, -1}, {WEAPON_MINE, 2}},
         WEAPON_FLAMETHROWER},
        {"VOL+ skips to mines", WEAPON_PLASMA, BUTTON_VOL_UP, {{WEAPON_MINE, 2}}, WEAPON_MINE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        resetTank();
        tank->weapon.current = c.start;
        for (auto [kind, ammo] : c.ammo) tank->weapon.ammo[kind] = ammo;
        // A plain press is enough here, because handleGameInput polls the queue itself.
        pushPress(c.button);
        EXPECT_EQ(0, handleGameInput());
        EXPECT_EQ(c.result, tank->weapon.current);
        // Every change sets the latch, so the press cannot change the weapon again until it is
        // released.
        EXPECT_EQ(1, gPlayButtonLatch);
    }

    // A tank with no ammunition at all keeps its weapon rather than searching forever.
    releaseAll();
    resetTank();
    // With plasma emptied as well, no weapon has ammunition and the current one stays.
    tank->weapon.ammo[WEAPON_PLASMA] = 0;
    tank->weapon.current = WEAPON_MINE;
    pushPress(BUTTON_VOL_UP);
    handleGameInput();
    EXPECT_EQ(WEAPON_MINE, tank->weapon.current);
}

TEST_F(PlayerControl, TheLatchMakesOnePressOneChange) {
    tank->weapon.ammo[WEAPON_MISSILE] = 5;
    tank->weapon.ammo[WEAPON_FLAMETHROWER] = 5;
    pushPress(BUTTON_VOL_UP);
    // One press polled over five frames changes the weapon once, from plasma to the missile,
    // because the latch holds it off.
    for (int frame = 0; frame < 5; frame++) handleGameInput();
    EXPECT_EQ(WEAPON_MISSILE, tank->weapon.current) << "held over five frames";

    pushRelease(BUTTON_VOL_UP);
    handleGameInput();
    // Releasing the only blocking button clears the latch, so the next press changes the weapon
    // again.
    EXPECT_EQ(0, gPlayButtonLatch);
    pushPress(BUTTON_VOL_UP);
    handleGameInput();
    EXPECT_EQ(WEAPON_FLAMETHROWER, tank->weapon.current);
    pushRelease(BUTTON_VOL_UP);
    handleGameInput();

    // The stick press keeps both volume buttons blocked while it is held.
    pushPress(BUTTON_CLICK);
    handleGameInput();
    EXPECT_EQ(1, gPlayButtonLatch);
    pushPress(BUTTON_VOL_DOWN);
    handleGameInput();
    EXPECT_EQ(WEAPON_FLAMETHROWER, tank->weapon.current);
    pushRelease(BUTTON_CLICK);
    handleGameInput();
    EXPECT_EQ(WEAPON_FLAMETHROWER, tank->weapon.current) << "VOL- is still held from before";
    pushRelease(BUTTON_VOL_DOWN);
    handleGameInput();
    // The latch drops only when every blocking button is up.
    EXPECT_EQ(0, gPlayButtonLatch);
}

TEST_F(PlayerControl, RWithVolumeUpChangesTheVolumeAndTheWeapon) {
    tank->weapon.ammo[WEAPON_MISSILE] = 5;
    gSettings.volume = 40;
    pushPress(BUTTON_R);
    handleGameInput();
    // R is still held from the previous call, so VOL+ raises the volume by one, from 40 to 41, and
    // also moves to the next weapon with ammunition, here the missile.
    pushPress(BUTTON_VOL_UP);
    EXPECT_EQ(0, handleGameInput());
    EXPECT_EQ(41, gSettings.volume);
    EXPECT_EQ(WEAPON_MISSILE, tank->weapon.current);
}

TEST_F(PlayerControl, LAndRLeaveTheLevelAndAWaitingStartIsLost) {
    pushPress(BUTTON_R);
    EXPECT_EQ(0, handleGameInput());
    pushPress(BUTTON_L);
    EXPECT_EQ(QUIT_L_AND_R, handleGameInput());

    // START is polled in the frame, but L and R come first; the pause box never opens, so the
    // X queued behind START is still waiting.
    pushPress(BUTTON_START);
    pushPress(BUTTON_X);
    Uint32 ticks = tickCount();
    EXPECT_EQ(QUIT_L_AND_R, handleGameInput());
    // The unchanged tick count shows that no box opened, since a box lets time pass.
    EXPECT_EQ(ticks, tickCount());
    EXPECT_EQ(BUTTON_X, nextPendingPress());
}

// On a desktop the keys l and r stand for L and R: held together they leave the level as the
// buttons do. The window system marks a key held in SDL's key state and sends its event; a test
// does both by hand.
TEST_F(PlayerControl, TheKeysLAndRLeaveTheLevelAsTheButtonsDo) {
    Uint8 *keys = SDL_GetKeyState(nullptr);
    ASSERT_NE(nullptr, keys);
    // Sets SDL's key state and queues the key event together, as the window system would.
    auto key = [&](SDLKey sym, bool down) {
        keys[sym] = down;
        pushKey(sym, down);
    };
    key(SDLK_l, true);
    EXPECT_EQ(0, handleGameInput());
    // The key event comes back as joystick-0 button L in gEvent, so the rest of the input code
    // sees only buttons.
    EXPECT_EQ(SDL_JOYBUTTONDOWN, gEvent.type);
    EXPECT_EQ(BUTTON_L, gEvent.jbutton.button);
    key(SDLK_r, true);
    EXPECT_EQ(QUIT_L_AND_R, handleGameInput());
    key(SDLK_l, false);
    key(SDLK_r, false);
    // Each call takes a single event off the queue, so the two releases need two calls, L first
    // and then R.
    EXPECT_EQ(0, handleGameInput());
    EXPECT_EQ(SDL_JOYBUTTONUP, gEvent.type);
    EXPECT_EQ(BUTTON_L, gEvent.jbutton.button);
    EXPECT_EQ(0, handleGameInput());
    EXPECT_EQ(SDL_JOYBUTTONUP, gEvent.type);
    EXPECT_EQ(BUTTON_R, gEvent.jbutton.button);
}

TEST_F(PlayerControl, TheBoxesStopTheGameClock) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> events;  // button, 1 press or 0 release
        int result;
    };
    const Case cases[] = {
        {"START, then X resumes", {{BUTTON_START, 1}, {BUTTON_START, 0}, {BUTTON_X, 1}}, 0},
        {"START, then \"Quit game\"",
         {{BUTTON_START, 1}, {BUTTON_START, 0}, {BUTTON_DOWN, 1}, {BUTTON_DOWN, 0}, {BUTTON_DOWN, 1},
          {BUTTON_DOWN, 0}, {BUTTON_DOWN, 1}, {BUTTON_DOWN, 0}, {BUTTON_B, 1}},
         QUIT_PAUSE_MENU},
        {"SELECT, then X leaves the deploy box", {{BUTTON_SELECT, 1}, {BUTTON_SELECT, 0}, {BUTTON_X, 1}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        for (auto [button, press] : c.events) press ? pushPress(button) : pushRelease(button);
        // The game clock is the tick count less the paused time. Because it ends equal while the
        // ticks grow, the box must add the whole of its open time to gPausedTime.
        Uint32 clock = gameClock();
        Uint32 ticks = tickCount();
        EXPECT_EQ(c.result, handleGameInput());
        EXPECT_GT(tickCount(), ticks) << "time passed in the box";
        EXPECT_EQ(clock, gameClock()) << "none of it counts as game time";
        // The box takes every queued press, including the ones that close it.
        EXPECT_EQ(-1, nextPendingPress());
    }
}

TEST_F(PlayerControl, LRepairsTheTankAtAnOwnCitadelFor200Credits) {
    struct Case {
        const char *name;
        int credits;
        int citadels;      // counted for team 0
        int health;        // of 100
        int type;
        int team;
        int operational;
        int dx, dy;        // Citadel corner from the tank's
        int repaired;
    };
    // The repair needs a squared distance between the tank's and the Citadel's corners below
    // 10000. Here 99² + 14² = 9997 and 70² + 70² = 9800 are both repaired, while 0² + 100² = 10000
    // is not.
    const Case cases[] = {
        {"exactly 200 credits", 200, 1, 50, BUILDING_CITADEL, 0, 1, 40, 0, 1},
        {"199 credits", 199, 1, 50, BUILDING_CITADEL, 0, 1, 40, 0, 0},
        {"no Citadel counted", 5000, 0, 50, BUILDING_CITADEL, 0, 1, 40, 0, 0},
        {"full health", 5000, 1, 100, BUILDING_CITADEL, 0, 1, 40, 0, 0},
        {"a Citadel under construction", 5000, 1, 50, BUILDING_CITADEL, 0, 0, 40, 0, 0},
        {"the computer's Citadel", 5000, 1, 50, BUILDING_CITADEL, 1, 1, 40, 0, 0},
        {"a Power Station", 5000, 1, 50, BUILDING_POWER_STATION, 0, 1, 40, 0, 0},
        {"squared distance 9997", 5000, 1, 50, BUILDING_CITADEL, 0, 1, 99, -14, 1},
        {"squared distance 9800 up-left", 5000, 1, 50, BUILDING_CITADEL, 0, 1, -70, -70, 1},
        {"100 px away", 5000, 1, 50, BUILDING_CITADEL, 0, 1, 0, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseAll();
        resetTank();
        // Texts from earlier cases are freed, so a null list or a single "-200" concerns this case
        // alone.
        freeFloatingTexts(&gFloatingTexts);
        gTeams[TEAM_PLAYER].credits = c.credits;
        gTeams[TEAM_PLAYER].citadels = c.citadels;
        tank->health = c.health;
        Building *citadel = world.addBuilding(100 + c.dx, 100 + c.dy, c.team, c.type);
        // Set after addBuilding, so the case decides whether the Citadel counts as finished.
        citadel->operational = c.operational;

        pushPress(BUTTON_L);
        EXPECT_EQ(0, handleGameInput());
        if (!c.repaired) {
            EXPECT_EQ(c.credits, gTeams[TEAM_PLAYER].credits);
            EXPECT_EQ(c.health, tank->health);
            EXPECT_EQ(nullptr, gFloatingTexts);
            EXPECT_EQ(0, CombatWorld::effectCount());
            continue;
        }
        EXPECT_EQ(c.credits - 200, gTeams[TEAM_PLAYER].credits);
        EXPECT_EQ(100, tank->health);
        // The cost shows as "-200" in bright green just below the credit bar for 1000 ms.
        expectFloatingText(gFloatingTexts, "-200", 5, gCreditBarImage->h + 5, 1000, &gColorBrightGreen,
                           FONT_ARIAL_11);
        ASSERT_EQ(1, CombatWorld::effectCount());
        // 20x20 sparkle frames centred on the 20x20 tank.
        EXPECT_EQ(gHealthRegenFrames, gEffects->frame);
        EXPECT_EQ(100, gEffects->x);
        EXPECT_EQ(100, gEffects->y);
        EXPECT_EQ(4u, gEffects->frameCount);
        EXPECT_EQ(100u, gEffects->frameMs);
        EXPECT_EQ(0, gEffects->delayMs);
        EXPECT_EQ(3, gEffects->layer);
    }

    // Held on, L repairs again whenever the tank is hurt, each time for 200 credits.
    releaseAll();
    resetTank();
    gTeams[TEAM_PLAYER].credits = 1000;
    // 40 px to the right, within reach.
    world.addBuilding(140, 100, TEAM_PLAYER, BUILDING_CITADEL);
    pushPress(BUTTON_L);
    for (int frame = 0; frame < 3; frame++) {
        tank->health = 70;
        handleGameInput();
        EXPECT_EQ(100, tank->health);
    }
    // Three repairs at 200 credits each leave 1000 - 600 = 400.
    EXPECT_EQ(400, gTeams[TEAM_PLAYER].credits);
}

TEST_F(PlayerControl, DebugKeysPlaceAWaypointAndSendTheTankThere) {
    gSettings.debug = 1;
    tank->weapon.ammo[WEAPON_MISSILE] = 5;
    // A one-node graph, so the debug keys find a path graph to work with.
    PathNode node = {1, {0, 0, 0, 0}, nullptr};
    gNodeStates = buildNodeStates(&node, nullptr);

    Uint32 clock = gameClock();
    Uint32 ticks = tickCount();
    pushPress(BUTTON_VOL_DOWN);
    handleGameInput();
    // With debug 1, VOL- drops the waypoint at the tank's corner and makes it the tank's path
    // destination instead of changing the weapon.
    EXPECT_EQ(100, gDebugWaypoint.x);
    EXPECT_EQ(100, gDebugWaypoint.y);
    EXPECT_EQ(0, gDebugWaypoint.w);
    EXPECT_EQ(100, tank->behaviour.pathDest.x);
    EXPECT_EQ(100, tank->behaviour.pathDest.y);
    EXPECT_EQ(ticks + 100, tickCount()) << "a 100 ms wait";
    EXPECT_EQ(clock, gameClock()) << "that is not game time";
    EXPECT_EQ(WEAPON_PLASMA, tank->weapon.current);
    pushRelease(BUTTON_VOL_DOWN);
    handleGameInput();

    // Driven elsewhere, VOL+ asks for the way back.
    tank->rect.x = 400;
    tank->rect.y = 300;
    pushPress(BUTTON_VOL_UP);
    handleGameInput();
    // VOL+ asks for a path back to the waypoint, which is still (100, 100), and leaves the weapon
    // alone.
    EXPECT_EQ(1, tank->behaviour.needsPath);
    EXPECT_EQ(100, tank->behaviour.pathDest.x);
    EXPECT_EQ(WEAPON_PLASMA, tank->weapon.current);
    pushRelease(BUTTON_VOL_UP);
    handleGameInput();

    // Without a path graph VOL+ changes the weapon.
    freeNodeStates(&gNodeStates);
    pushPress(BUTTON_VOL_UP);
    handleGameInput();
    EXPECT_EQ(WEAPON_MISSILE, tank->weapon.current);
    pushRelease(BUTTON_VOL_UP);
    handleGameInput();

    // Any other debug value leaves the volume buttons to the weapons.
    gSettings.debug = 2;
    pushPress(BUTTON_VOL_DOWN);
    handleGameInput();
    EXPECT_EQ(WEAPON_PLASMA, tank->weapon.current);
    // The waypoint keeps its earlier place, since this VOL- went to the weapons.
    EXPECT_EQ(100, gDebugWaypoint.x);
}

TEST_F(PlayerControl, NothingBreaksWithoutATank) {
    // With the player's tank gone, the input, the repair key, firing and updatePlayer must all
    // return 0 and add no bullet.
    world.clearWorld();
    pushPress(BUTTON_VOL_UP);
    EXPECT_EQ(0, handleGameInput());
    pushPress(BUTTON_L);
    EXPECT_EQ(0, handleGameInput());
    pushPress(BUTTON_B);
    EXPECT_EQ(0, handleGameInput());
    EXPECT_EQ(0, updatePlayer());
    EXPECT_EQ(0, CombatWorld::bulletCount());
}
