// What operational buildings do: Citadel income, Power Station transfers, unit production and
// repair, each on the game clock.
#include <gtest/gtest.h>

#include "building_fixture.h"
#include "shell/assets.h"

namespace {

// Fixture for the behaviour cases: BuildingWorld supplies the filled templates and the helpers
// that buy, finish and tick buildings, and SetUp loads the bases level before each case.
struct BuildingBehaviours : BuildingWorld, ::testing::Test {
    void SetUp() override {
        loadLevel();
        // Both teams get far more than any price, so every purchase goes through; started() would
        // otherwise return nullptr and the cases would stop at their ASSERT.
        gTeams[0].credits = gTeams[1].credits = 100000;
    }

    // A finished building whose start handler has run once, on the current game time.
    Building *started(int type, int team, int tile) {
        // buy() returns the tail of gBuildings, or nullptr when buyBuilding refuses.
        Building *building = buy(type, team, tileAt(tile));
        if (!building) return nullptr;
        // Construction ends inside draw() once more than BUILD_TIME_MS has passed, so this passes
        // that time and draws every building.
        finishConstruction();
        // This first call runs the template's start handler, which starts the timer at the current
        // gGameTime and installs the periodic handler. Later calls to tick() therefore reach the
        // periodic handler.
        tick(building);
        return building;
    }
};

}  // namespace

TEST_F(BuildingBehaviours, EachTypeStartsItsTimerAndHandsOverToItsTick) {
    struct Case {
        int type;
        BehaviourHandler tick;
        // Index into params where the periodic handler keeps the time of its last step.
        int timerParam;  // -1: the Citadel's incomeTime
    };
    const Case cases[] = {
        {BUILDING_CITADEL, citadelIncomeTick, -1},
        {BUILDING_POWER_STATION, powerStationTick, 1},
        {BUILDING_TANK, tankBuildingTick, 2},
        {BUILDING_INFANTRY, infantryBuildingTick, 1},
        {BUILDING_AIRCRAFT, aircraftBuildingTick, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The Citadel needs the home base. Each other type value (1 to 4) doubles as the index of
        // a building base, so every type gets its own tile.
        Building *b = started(c.type, 1, c.type == BUILDING_CITADEL ? HOME_BASE_1 : c.type);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.tick, b->behaviour.handler);
        // The start handler stays behind as prevHandler after it hands over to the periodic tick.
        EXPECT_EQ(gBuildingTemplates[c.type].behaviour.handler, b->behaviour.prevHandler);
        // started() passes no time after its tick, so the timer still equals the current game
        // time.
        if (c.timerParam < 0) EXPECT_EQ(gGameTime, b->incomeTime);
        else EXPECT_EQ(gGameTime, (Uint32)b->params[c.timerParam]);
    }
}

// Income needs strictly more than 1000 ms since the last payment: 1000 ms pays nothing and 1001 ms
// pays 5.
TEST_F(BuildingBehaviours, ACitadelEarnsFiveCreditsOnceMoreThanASecondHasPassed) {
    Building *citadel = started(BUILDING_CITADEL, 1, HOME_BASE_1);
    ASSERT_NE(nullptr, citadel);
    int credits = gTeams[1].credits;
    int otherCredits = gTeams[0].credits;
    passMs(1000);
    tick(citadel);
    EXPECT_EQ(credits, gTeams[1].credits);
    passMs(1);
    tick(citadel);
    EXPECT_EQ(credits + 5, gTeams[1].credits);
    // The payment restarted the timer, so another 1001 ms is due again and the total reaches +10.
    passMs(1001);
    tick(citadel);
    EXPECT_EQ(credits + 10, gTeams[1].credits);
    // Missed seconds are not made up.
    passMs(10000);
    // The first call pays once for the whole 10000 ms and restarts the timer. The second call,
    // with no time passed, pays nothing, so the total is +15 rather than +25.
    tick(citadel);
    tick(citadel);
    EXPECT_EQ(credits + 15, gTeams[1].credits);
    EXPECT_EQ(otherCredits, gTeams[0].credits);  // only the owner earns
}

// 0xFFFFFF00 is 256 ms short of 2^32. Adding 1001 wraps gGameTime round to 745, and adding 30001
// wraps it to 29745. The timers must still count 1001 and 30001 elapsed ms.
TEST_F(BuildingBehaviours, TimersSurviveTheClockWrappingRound) {
    Building *citadel = started(BUILDING_CITADEL, 0, HOME_BASE_1);
    Building *factory = started(BUILDING_TANK, 0, 1);
    ASSERT_NE(nullptr, factory);
    // An empty stock is below the cap of four, so one production shows as 1.
    gTeams[0].tankStock = 0;
    int credits = gTeams[0].credits;
    gGameTime = 0xFFFFFF00u;
    citadel->incomeTime = gGameTime;
    // The Tank Building keeps its timer in params[2] as an int, so the Uint32 time is cast on the
    // way in and compared as Uint32 on the way out.
    factory->params[2] = (int)gGameTime;
    gGameTime = 0xFFFFFF00u + 1001;  // past the wrap
    tick(citadel);
    EXPECT_EQ(credits + 5, gTeams[0].credits);
    gGameTime = 0xFFFFFF00u + 30001;
    tick(factory);
    EXPECT_EQ(1, gTeams[0].tankStock);
}

// A Power Station takes 10 from its base tile's powerStock and credits its team, with the same
// strictly-more-than-a-second rule as the Citadel.
TEST_F(BuildingBehaviours, APowerStationMovesTenCreditsASecondFromItsBase) {
    Building *station = started(BUILDING_POWER_STATION, 0, 1);
    ASSERT_NE(nullptr, station);
    int credits = gTeams[0].credits;
    // The base tile's stock is full right after the start tick.
    EXPECT_EQ(POWER_STOCK, tileAt(1)->powerStock);
    passMs(1000);
    tick(station);
    EXPECT_EQ(credits, gTeams[0].credits);
    passMs(1);
    tick(station);
    EXPECT_EQ(credits + 10, gTeams[0].credits);
    EXPECT_EQ(POWER_STOCK - 10, tileAt(1)->powerStock);
    // The transfer restarts the station's timer in params[1].
    EXPECT_EQ(gGameTime, (Uint32)station->params[1]);
}

// With 7 left, the transfer pays the 7 it finds rather than 10 and leaves the stock at 0.
TEST_F(BuildingBehaviours, APowerStationPaysWhatIsLeftAndThenGoesIdle) {
    Building *station = started(BUILDING_POWER_STATION, 0, 1);
    ASSERT_NE(nullptr, station);
    int credits = gTeams[0].credits;
    tileAt(1)->powerStock = 7;
    passMs(1001);
    tick(station);
    EXPECT_EQ(credits + 7, gTeams[0].credits);
    EXPECT_EQ(0, tileAt(1)->powerStock);
    passMs(1001);
    // The step after the stock runs dry swaps in buildingIdle instead of paying.
    tick(station);
    EXPECT_EQ(buildingIdle, station->behaviour.handler);
    // buildingIdle clears both handler and prevHandler, so runFrame, which skips a null handler,
    // never calls the station again.
    tick(station);
    EXPECT_EQ(nullptr, station->behaviour.handler);
    EXPECT_EQ(nullptr, station->behaviour.prevHandler);
    EXPECT_EQ(credits + 7, gTeams[0].credits);

    // The stock belongs to the base: a new station there finds it empty.
    station->health = 0;
    // The first frame marks the station dying and the first purge counts it down; the second
    // frame's purge removes it.
    for (int frame = 0; frame < 2; frame++) runFrame(16);
    ASSERT_EQ(0, countBuildings());
    Building *second = started(BUILDING_POWER_STATION, 0, 1);
    ASSERT_NE(nullptr, second);
    // No time has passed, yet the empty stock sends the new station idle at once.
    tick(second);
    EXPECT_EQ(buildingIdle, second->behaviour.handler);
    // +7 from the first station, less the 200 that the second one cost.
    EXPECT_EQ(credits + 7 - 200, gTeams[0].credits);
}

TEST_F(BuildingBehaviours, FactoriesAddOneUnitEveryThirtySecondsUpToFour) {
    struct Case {
        int type;
        // Pointer to the Team field that this factory type fills, so one loop covers all three
        // stocks.
        int Team::*stock;
        // The Tank Building times in params[2]; the Infantry and Aircraft Buildings time in
        // params[1].
        int timer;  // params index
    };
    const Case cases[] = {
        {BUILDING_TANK, &Team::tankStock, 2},
        {BUILDING_INFANTRY, &Team::infantryStock, 1},
        {BUILDING_AIRCRAFT, &Team::aircraftStock, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Building *factory = started(c.type, 1, c.type);
        ASSERT_NE(nullptr, factory);
        Team &team = gTeams[1];
        // Starting from 2 lets two productions reach the cap of four.
        team.*c.stock = 2;
        passMs(30000);
        tick(factory);
        EXPECT_EQ(2, team.*c.stock);
        passMs(1);
        tick(factory);
        EXPECT_EQ(3, team.*c.stock);
        // Each production restarts the timer at the time of that step.
        EXPECT_EQ(gGameTime, (Uint32)factory->params[c.timer]);
        passMs(30001);
        tick(factory);
        EXPECT_EQ(4, team.*c.stock);
        // A full stock loses what is made, and the timer starts over all the same.
        passMs(30001);
        tick(factory);
        EXPECT_EQ(4, team.*c.stock);
        EXPECT_EQ(gGameTime, (Uint32)factory->params[c.timer]);
        team.*c.stock = 3;
        // Only 30000 ms have passed since the restart on a full stock, which is not more than
        // 30000, so the stock stays at 3 despite room for one more.
        passMs(30000);
        tick(factory);
        EXPECT_EQ(3, team.*c.stock);
    }
}

// Each factory keeps its own timer but adds to the team's one tankStock, so both count.
TEST_F(BuildingBehaviours, TwoTankBuildingsFillOneStock) {
    Building *first = started(BUILDING_TANK, 1, 1);
    Building *second = started(BUILDING_TANK, 1, 2);
    ASSERT_NE(nullptr, second);
    gTeams[1].tankStock = 0;
    // Both timers are set to the same time, so a single 30001 ms step is due for both.
    first->params[2] = second->params[2] = (int)gGameTime;
    passMs(30001);
    tick(first);
    tick(second);
    EXPECT_EQ(2, gTeams[1].tankStock);
}

TEST_F(BuildingBehaviours, RepairAddsEightyASecondUpToFullHealthWithASparkle) {
    Building *citadel = started(BUILDING_CITADEL, 1, HOME_BASE_1);  // 40x48 at (100, 92)
    ASSERT_NE(nullptr, citadel);
    // 790 of 800: one step of 80 would reach 870, so the step is capped at maxHealth.
    citadel->health = 790;
    setBehaviour(&citadel->behaviour, startBuildingRepair);
    tick(citadel);
    EXPECT_EQ(buildingRepairTick, citadel->behaviour.handler);
    // -1 means timing has not begun. The next call stores the start time instead of healing, so
    // the 5000 ms spent before it earn nothing.
    EXPECT_EQ(-1, citadel->behaviour.repairTime);
    passMs(5000);
    tick(citadel);  // only starts the timing
    EXPECT_EQ(790, citadel->health);
    EXPECT_EQ(gGameTime, (Uint32)citadel->behaviour.repairTime);
    // Exactly 1000 ms after the stored start is not enough for a step.
    passMs(1000);
    tick(citadel);
    EXPECT_EQ(790, citadel->health);
    EXPECT_EQ(0, countEffects());
    passMs(1);
    tick(citadel);
    EXPECT_EQ(800, citadel->health);
    // Once full health is reached, the repair hands back to the Citadel's start handler.
    EXPECT_EQ(startCitadel, citadel->behaviour.handler);
    ASSERT_EQ(1, countEffects());
    const Effect *sparkle = gEffects;
    // Centre minus half the 40x40 frame: x = 100 + 40/2 - 20 = 100 and y = 92 + 48/2 - 20 = 96.
    EXPECT_EQ(100 + 20 - 20, sparkle->x);  // centred on the building: the frame is 40x40
    EXPECT_EQ(92 + 24 - 20, sparkle->y);
    EXPECT_EQ(gBuildingRepairFrames, sparkle->frame);
    EXPECT_EQ(4u, sparkle->frameCount);
    EXPECT_EQ(100u, sparkle->frameMs);
    EXPECT_EQ(0, sparkle->delayMs);
    // The sparkle is on layer 3, the same layer as buildings.
    EXPECT_EQ(3, sparkle->layer);

    // The start handler restarts the income timer.
    int credits = gTeams[1].credits;
    passMs(16);
    tick(citadel);
    // The start handler set incomeTime to now, so the more than 6000 ms spent repairing pay
    // nothing at once.
    EXPECT_EQ(gGameTime, citadel->incomeTime);
    passMs(1000);
    tick(citadel);
    // Exactly 1000 ms after the restart is not yet income.
    EXPECT_EQ(credits, gTeams[1].credits);
}

TEST_F(BuildingBehaviours, RepairStepsComeLessOftenThanOnceASecond) {
    Building *factory = started(BUILDING_INFANTRY, 0, 2);
    ASSERT_NE(nullptr, factory);
    factory->health = 100;
    setBehaviour(&factory->behaviour, startBuildingRepair);
    // The first call installs buildingRepairTick with repairTime -1; the second call stores the
    // start time.
    tick(factory);
    tick(factory);
    for (int step = 1; step <= 3; step++) {
        passMs(1001);
        tick(factory);
        // 180, 260 and 340 stay below the Infantry Building's maxHealth, so the repair handler
        // stays installed after each step.
        EXPECT_EQ(100 + 80 * step, factory->health);
        EXPECT_EQ(buildingRepairTick, factory->behaviour.handler);
    }
    // A repair time ahead of the clock is a negative difference: no step.
    factory->behaviour.repairTime = (int)(gGameTime + 5000);
    passMs(1001);
    tick(factory);
    EXPECT_EQ(340, factory->health);
}

// At full health, the call that would start the timing ends the repair instead: the tick handler
// goes back to startTankBuilding, and no effect is added.
TEST_F(BuildingBehaviours, ARepairAtFullHealthEndsOnItsSecondCallWithoutASparkle) {
    Building *factory = started(BUILDING_TANK, 1, 3);
    ASSERT_NE(nullptr, factory);
    setBehaviour(&factory->behaviour, startBuildingRepair);
    tick(factory);
    EXPECT_EQ(buildingRepairTick, factory->behaviour.handler);
    tick(factory);
    EXPECT_EQ(startTankBuilding, factory->behaviour.handler);
    EXPECT_EQ(400, factory->health);
    EXPECT_EQ(0, countEffects());
}

TEST_F(BuildingBehaviours, AnIdlePowerStationStaysIdleAfterARepair) {
    Building *station = started(BUILDING_POWER_STATION, 1, 1);
    ASSERT_NE(nullptr, station);
    // With an empty stock, the next two ticks go idle and then clear the handler.
    tileAt(1)->powerStock = 0;
    tick(station);
    tick(station);
    ASSERT_EQ(nullptr, station->behaviour.handler);
    // 250 of 300: one step of 80 is capped at 300.
    station->health = 250;
    setBehaviour(&station->behaviour, startBuildingRepair);
    // The first tick installs the repair tick, and the second starts its timing.
    tick(station);
    tick(station);
    passMs(1001);
    tick(station);
    EXPECT_EQ(300, station->health);
    // The repair leaves the handler null, as it was before the repair, so the station stays out of
    // runFrame.
    EXPECT_EQ(nullptr, station->behaviour.handler);
}

TEST_F(BuildingBehaviours, BuildingsUnderConstructionDoNothing) {
    Building *citadel = buy(BUILDING_CITADEL, 0, tileAt(HOME_BASE_1));
    ASSERT_NE(nullptr, citadel);
    // A non-zero overlapCount on the base holds construction back past BUILD_TIME_MS.
    tileAt(HOME_BASE_1)->overlapCount = 1;  // a unit parked on the base
    int credits = gTeams[0].credits;
    // 10010 ms of frames: runFrame calls handlers only for operational buildings, so even the
    // start handler never runs.
    for (int frame = 0; frame < 10; frame++) runFrame(1001);
    EXPECT_EQ(0, citadel->operational);
    EXPECT_EQ(startCitadel, citadel->behaviour.handler);
    EXPECT_EQ(credits, gTeams[0].credits);
}
