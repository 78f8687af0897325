// The team AI: orders to units and buildings, repairs, towers, buying units and buildings, and
// the mood, on small levels of bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building_fixture.h"
#include "shell/settings.h"
#include "units/team_ai.h"
#include "units/unit_behaviours.h"

namespace {

// Fixture that loads the small test level of bases; `cpu` and `player` are references into
// `gTeams`, so every field a test sets is the very state the AI functions read and write.
struct TeamAi : BuildingWorld, ::testing::Test {
    Team &cpu = gTeams[TEAM_ENEMY];
    Team &player = gTeams[TEAM_PLAYER];

    void SetUp() override {
        loadLevel();
        // The level has two Citadel sites, so `sitesHeld` counts that add up to two, such as (1,
        // 1), (2, 0) or (0, 2), mean every site is held and nobody is sent to capture.
        ASSERT_EQ(2, gLevel.citadelSiteCount);
        // At difficulty 0 no towers are placed, as the tower test checks, so the other tests see
        // no tower units or tower costs unless they raise the difficulty.
        gSettings.difficulty = 0;
    }

    // A unit of the team at (x, y) with the given health, idle.
    static Unit *unit(int team, int type = UNIT_TANK, int health = 100, Sint16 x = 300, Sint16 y = 300) {
        Unit *made = createUnitForTeam(type, team, 0, {x, y, 0, 0});
        EXPECT_NE(nullptr, made);
        if (!made) return nullptr;
        // With a maximum of 600, a sixth is exactly 100, the boundary the repair cases test:
        // health 100 is not repaired, 99 is.
        made->maxHealth = 600;
        made->health = health;
        // Clears the behaviour so the unit starts idle with a null handler, which is what the
        // strategy treats as a free unit.
        initBehaviour(&made->behaviour);
        return made;
    }

    // Puts a unit on a task with a role, as if the strategy had ordered it earlier; the recount in
    // the strategy tick reads the role.
    static void doing(Unit *unit, BehaviourHandler handler, int role) {
        setBehaviour(&unit->behaviour, handler);
        unit->behaviour.role = role;
    }

    // Every Citadel site held: no capture orders.
    void sitesHeld(int cpuCitadels, int playerCitadels) {
        cpu.citadels = cpuCitadels;
        player.citadels = playerCitadels;
    }

    void strategy(Team &team) { teamStrategyTick(&team, nullptr); }

    // One team turn as the world tick gives it.
    static void teamTurn(Team &team) {
        // On a team's first turn it installs `startTeamStrategy`, which only hands over to
        // `teamStrategyTick`, so units get no orders until the second turn.
        if (!team.strategy.handler) setBehaviour(&team.strategy, startTeamStrategy);
        team.strategy.handler(&team, team.strategy.target);
        // Buying units, building, then updating the mood, in that order after the strategy step.
        teamBuyUnits(&team);
        teamBuildBuildings(&team);
        team.updateMood();
    }

    static int unitsOf(int team, int type) {
        int count = 0;
        // Adds the bool result of the comparison, so each matching unit counts one.
        for (const Unit *u = gUnits; u; u = u->next) count += u->team == team && u->type == type;
        return count;
    }
};

}  // namespace

// First turn: only the start handler runs and the idle unit stays without orders. Second turn:
// `teamStrategyTick` gives it one.
TEST_F(TeamAi, TheStrategyProperStartsOnTheSecondTurn) {
    Unit *idle = unit(TEAM_ENEMY);
    sitesHeld(1, 1);
    teamTurn(cpu);
    EXPECT_EQ(teamStrategyTick, cpu.strategy.handler);
    EXPECT_EQ(nullptr, idle->behaviour.handler);
    teamTurn(cpu);
    EXPECT_NE(nullptr, idle->behaviour.handler);
}

TEST_F(TeamAi, RolesAreRecountedEachTurnLeavingStandingUnitsOut) {
    doing(unit(TEAM_ENEMY), unitCaptureTick, ROLE_CAPTURE);
    doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
    doing(unit(TEAM_ENEMY), unitEscortTick, ROLE_ESCORT);
    doing(unit(TEAM_ENEMY), unitEscortTick, ROLE_ESCORT);
    Unit *standing = unit(TEAM_ENEMY);
    doing(standing, unitAttackUnitTick, ROLE_ATTACK);
    standing->behaviour.standing = 1;
    doing(unit(TEAM_PLAYER), unitAttackUnitTick, ROLE_ATTACK);
    // All three counts are preset to 9, so the expected 1, 1 and 2 prove they are counted again
    // from scratch and not added to. The standing unit and the player's unit are left out of the
    // counts.
    cpu.captureCount = cpu.attackCount = cpu.escortCount = 9;
    sitesHeld(1, 1);
    strategy(cpu);
    EXPECT_EQ(1, cpu.captureCount);
    EXPECT_EQ(1, cpu.attackCount);
    EXPECT_EQ(2, cpu.escortCount);
}

// A repair needs health above zero and below a sixth, more than 50 credits and a Citadel. It costs
// 50 and replaces any task but a repair already on its way or under way.
TEST_F(TeamAi, ADamagedUnitIsSentToRepairBelowASixthOfItsHealth) {
    struct Case {
        const char *name;
        int health, credits, citadels;
        BehaviourHandler handler;
        bool repaired;
    };
    const Case cases[] = {
        {"at exactly a sixth", 100, 1000, 1, nullptr, false},
        {"one point below", 99, 1000, 1, nullptr, true},
        {"dead", 0, 1000, 1, nullptr, false},
        {"exactly 50 credits", 50, 50, 1, nullptr, false},
        {"51 credits", 50, 51, 1, nullptr, true},
        {"no Citadel", 50, 1000, 0, nullptr, false},
        {"already on its way", 50, 1000, 1, unitStartRepair, false},
        {"already repairing", 50, 1000, 1, unitRepairTick, false},
        {"while capturing", 50, 1000, 1, unitCaptureTick, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freeUnits(&gUnits);
        Unit *u = unit(TEAM_ENEMY, UNIT_TANK, c.health);
        setBehaviour(&u->behaviour, c.handler);
        cpu.credits = c.credits;
        cpu.citadels = c.citadels;
        // Keeps the two sides' Citadels at two in total, so no site is free and no capture order
        // gets in the way of the repair check.
        player.citadels = 2 - c.citadels;
        strategy(cpu);
        // A unit already set on `unitStartRepair` keeps that handler without being charged, so
        // that case expects the handler but not the 50 credits.
        EXPECT_EQ(c.repaired || c.handler == unitStartRepair, u->behaviour.handler == unitStartRepair);
        EXPECT_EQ(c.repaired ? c.credits - 50 : c.credits, cpu.credits);
    }
}

TEST_F(TeamAi, WhileASiteIsFreeEveryFreeUnitIsSentToCapture) {
    Unit *capturing = unit(TEAM_ENEMY);
    doing(capturing, unitCaptureTick, ROLE_CAPTURE);
    Unit *attacking = unit(TEAM_ENEMY);
    doing(attacking, unitAttackUnitTick, ROLE_ATTACK);
    Unit *escorting = unit(TEAM_ENEMY, UNIT_INFANTRY);
    doing(escorting, unitEscortTick, ROLE_ESCORT);
    Unit *idle = unit(TEAM_ENEMY);
    Unit *tower = unit(TEAM_ENEMY, UNIT_TOWER);
    Unit *standing = unit(TEAM_ENEMY);
    standing->behaviour.standing = 1;
    Unit *enemy = unit(TEAM_PLAYER);
    // The player holds no Citadel, so one site is free. Attackers, escorts and idle units are sent
    // to capture, while units already capturing keep their task. Towers, standing units and the
    // other side's units get no order.
    sitesHeld(1, 0);
    strategy(cpu);
    EXPECT_EQ(unitCaptureTick, capturing->behaviour.handler);
    // The orders are not counted: all three get one, though the first already makes two capturers.
    EXPECT_EQ(unitStartCapture, attacking->behaviour.handler);
    EXPECT_EQ(unitStartCapture, escorting->behaviour.handler);
    EXPECT_EQ(unitStartCapture, idle->behaviour.handler);
    EXPECT_EQ(nullptr, tower->behaviour.handler);
    EXPECT_EQ(nullptr, standing->behaviour.handler);
    EXPECT_EQ(nullptr, enemy->behaviour.handler);
}

// Capture orders stop once two units already capture, or when the sides' Citadels fill both sites,
// whichever side holds them.
TEST_F(TeamAi, NoCaptureOrdersWithTwoCapturersOrNoFreeSite) {
    struct Case {
        const char *name;
        int capturers, cpuCitadels, playerCitadels;
    };
    const Case cases[] = {
        {"two units capture already", 2, 1, 0},
        {"every site held, by both sides", 0, 1, 1},
        {"every site held, by one side", 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freeUnits(&gUnits);
        for (int i = 0; i < c.capturers; i++) doing(unit(TEAM_ENEMY), unitCaptureTick, ROLE_CAPTURE);
        Unit *attacking = unit(TEAM_ENEMY);
        doing(attacking, unitAttackUnitTick, ROLE_ATTACK);
        sitesHeld(c.cpuCitadels, c.playerCitadels);
        strategy(cpu);
        EXPECT_EQ(unitAttackUnitTick, attacking->behaviour.handler);
    }
}

TEST_F(TeamAi, IdleUnitsAttackUnitsThenACitadelThenBuildings) {
    Unit *playerTank = unit(TEAM_PLAYER);
    // With `gPlayer` set and the player's side not AI-run, the victim of a unit attack is the
    // player's own unit.
    gPlayer = playerTank;
    // gUnits is newest first: these are ordered in the reverse of their making.
    Unit *fourth = unit(TEAM_ENEMY, UNIT_INFANTRY);
    Unit *third = unit(TEAM_ENEMY);
    Unit *second = unit(TEAM_ENEMY);
    Unit *first = unit(TEAM_ENEMY);
    // A guarding unit is given a new order like an idle one: `second` ends up attacking the
    // player's unit too.
    doing(second, unitGuardTick, ROLE_CAPTURE);
    sitesHeld(1, 1);
    strategy(cpu);
    EXPECT_EQ(unitStartAttackUnit, first->behaviour.handler);
    EXPECT_EQ(playerTank, first->behaviour.target);  // the player's side is played by the player
    EXPECT_EQ(unitStartAttackUnit, second->behaviour.handler);
    EXPECT_EQ(playerTank, second->behaviour.target);
    EXPECT_EQ(unitStartAttackNearestCitadel, third->behaviour.handler);
    EXPECT_EQ(unitStartAttackRandomCitadel, fourth->behaviour.handler);  // infantry: a building
    // Of the four units that received orders, the attack count comes to three.
    EXPECT_EQ(3, cpu.attackCount);
}

TEST_F(TeamAi, AgainstAnotherAiTheVictimIsTheNearestTaggedEnemy) {
    gPlayer = unit(TEAM_PLAYER);
    Unit *tagged = unit(TEAM_PLAYER);
    Unit *attacker = unit(TEAM_ENEMY);
    Unit *untagged = unit(TEAM_ENEMY);
    attacker->enemies[0].unit = tagged;
    // With the player's side run by the AI too, each attacker takes its victim from its own first
    // `enemies` slot and not from `gPlayer`.
    player.aiActive = 1;
    sitesHeld(1, 1);
    strategy(cpu);
    EXPECT_EQ(unitStartAttackUnit, attacker->behaviour.handler);
    EXPECT_EQ(tagged, attacker->behaviour.target);
    // An empty slot is passed on: the start handler drops the order.
    EXPECT_EQ(unitStartAttackUnit, untagged->behaviour.handler);
    EXPECT_EQ(nullptr, untagged->behaviour.target);
}

TEST_F(TeamAi, WithoutEnemyCitadelsTheFirstStandingEnemyBuildingIsAttacked) {
    // Three of the player's buildings are bought, but only `target` is left both finished and with
    // health. The cpu's own Power Station is skipped as well, so `target` is the one attacked.
    Building *ruin = buy(BUILDING_TANK, TEAM_PLAYER, tileAt(1));
    Building *unfinished = buy(BUILDING_INFANTRY, TEAM_PLAYER, tileAt(2));
    Building *own = buy(BUILDING_POWER_STATION, TEAM_ENEMY, tileAt(3));
    ASSERT_NE(nullptr, own);
    finishConstruction();
    Building *target = buy(BUILDING_POWER_STATION, TEAM_PLAYER, tileAt(5));
    ASSERT_NE(nullptr, target);
    finishConstruction();
    // Undone after `finishConstruction`, which would otherwise have finished this building along
    // with the others.
    unfinished->operational = 0;
    ruin->health = 0;
    // Two attackers come before the infantry. As in the other tests, they leave the infantry to go
    // after a building.
    doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
    doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
    Unit *infantry = unit(TEAM_ENEMY, UNIT_INFANTRY);
    // The cpu holds both sites, so the player has no Citadel to attack.
    sitesHeld(2, 0);
    strategy(cpu);
    EXPECT_EQ(unitStartAttackBuilding, infantry->behaviour.handler);
    EXPECT_EQ(target, infantry->behaviour.buildingTarget);
    EXPECT_EQ(target, infantry->behaviour.target);
}

TEST_F(TeamAi, WithNothingToAttackAUnitGuardsWhereItStands) {
    doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
    doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
    Unit *idle = unit(TEAM_ENEMY, UNIT_INFANTRY, 100, 123, 456);
    Unit *guarding = unit(TEAM_ENEMY, UNIT_INFANTRY, 100, 50, 60);
    doing(guarding, unitGuardTick, ROLE_CAPTURE);
    // The home of a unit already guarding is left at 7, which shows it was not given a new order.
    guarding->homeX = guarding->homeY = 7;
    sitesHeld(2, 0);
    strategy(cpu);
    EXPECT_EQ(unitStartGuard, idle->behaviour.handler);
    // The idle unit's home is set to where it stands, (123, 456).
    EXPECT_EQ(123, idle->homeX);
    EXPECT_EQ(456, idle->homeY);
    EXPECT_EQ(unitGuardTick, guarding->behaviour.handler);
    EXPECT_EQ(7, guarding->homeX);
}

TEST_F(TeamAi, ATankBeyondTheAttackersTossesACoin) {
    int unitAttacks = 0, citadelAttacks = 0;
    // Across 200 seeds, the tank's order must match the first `rand()` draw after seeding. An odd
    // draw means a unit attack, an even one a random Citadel. Each side winning more than 60 times
    // shows both branches are reached.
    for (unsigned seed = 1; seed <= 200; seed++) {
        freeUnits(&gUnits);
        Unit *tank = unit(TEAM_ENEMY);
        unit(TEAM_ENEMY, UNIT_INFANTRY);
        unit(TEAM_ENEMY, UNIT_INFANTRY);
        // The three attackers come first in the newest-first list, and then the two infantry, so
        // the tank is the last unit reached.
        for (int i = 0; i < 3; i++) doing(unit(TEAM_ENEMY), unitAttackUnitTick, ROLE_ATTACK);
        sitesHeld(1, 1);
        // The infantry ahead of it in the list draw nothing: the tank gets the first draw.
        srand(seed);
        BehaviourHandler expected = rand() % 2 == 1 ? unitStartAttackUnit : unitStartAttackRandomCitadel;
        // Reseeding with the same seed makes the strategy see the same first draw as the
        // prediction above.
        srand(seed);
        strategy(cpu);
        EXPECT_EQ(expected, tank->behaviour.handler) << seed;
        unitAttacks += tank->behaviour.handler == unitStartAttackUnit;
        citadelAttacks += tank->behaviour.handler == unitStartAttackRandomCitadel;
    }
    EXPECT_EQ(200, unitAttacks + citadelAttacks);
    EXPECT_GT(unitAttacks, 60);
    EXPECT_GT(citadelAttacks, 60);
}

// A Citadel is repaired below a threshold of health, with more than 75 credits, and only if it was
// last hit more than 5000 ms ago. Difficulty 1 drops the wait. Repairs already under way or about
// to start are kept. A repair costs 75.
TEST_F(TeamAi, ADamagedBuildingIsRepairedUnlessItWasJustHit) {
    struct Case {
        const char *name;
        int difficulty;
        int health, credits;
        Uint32 sinceHit;  // ms
        BehaviourHandler handler;  // nullptr: the type's own
        bool repaired;
    };
    const Case cases[] = {
        {"a sixth of its health", 0, 133, 1000, 10000, nullptr, false},
        {"one point below", 0, 132, 1000, 10000, nullptr, true},
        {"dead", 0, 0, 1000, 10000, nullptr, false},
        {"exactly 75 credits", 0, 100, 75, 10000, nullptr, false},
        {"76 credits", 0, 100, 76, 10000, nullptr, true},
        {"hit 5000 ms ago", 0, 100, 1000, 5000, nullptr, false},
        {"hit 5001 ms ago", 0, 100, 1000, 5001, nullptr, true},
        {"hit just now, at difficulty 1", 1, 100, 1000, 0, nullptr, true},
        {"already repairing", 0, 100, 1000, 10000, buildingRepairTick, false},
        {"about to repair", 0, 100, 1000, 10000, startBuildingRepair, false},
        {"an idle Power Station's kind", 0, 100, 1000, 10000, buildingIdle, true},
    };
    Building *citadel = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, citadel);
    finishConstruction();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gSettings.difficulty = c.difficulty;
        // Two towers already count as standing, so at difficulty 1 no towers are bought and the
        // credits change only by a repair.
        cpu.towers = 2;  // no defenders in the way
        citadel->health = c.health;
        setBehaviour(&citadel->behaviour, c.handler ? c.handler : citadelIncomeTick);
        // `lastHitTime` is set back from the current game time by the case's delay, so 5000 ms is
        // rejected and 5001 ms accepted.
        citadel->behaviour.lastHitTime = gGameTime - c.sinceHit;
        cpu.credits = c.credits;
        strategy(cpu);
        EXPECT_EQ(c.repaired || c.handler == startBuildingRepair, citadel->behaviour.handler == startBuildingRepair);
        EXPECT_EQ(c.repaired ? c.credits - 75 : c.credits, cpu.credits);
    }
    // A building under construction gets no orders.
    citadel->operational = 0;
    citadel->health = 10;
    setBehaviour(&citadel->behaviour, citadelIncomeTick);
    strategy(cpu);
    EXPECT_EQ(citadelIncomeTick, citadel->behaviour.handler);
}

TEST_F(TeamAi, AtDifficultyOneEachCitadelGetsTwoTowersAroundIt) {
    Building *citadel = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_2));  // base centre (620, 420)
    ASSERT_NE(nullptr, citadel);
    finishConstruction();
    cpu.credits = 1000;
    strategy(cpu);
    EXPECT_EQ(0, unitsOf(TEAM_ENEMY, UNIT_TOWER));  // difficulty 0

    gSettings.difficulty = 1;
    strategy(cpu);
    // At difficulty 1, two towers at 50 credits each take 1000 down to 900 and are counted on the
    // Citadel in `defendersSpawned`.
    ASSERT_EQ(2, unitsOf(TEAM_ENEMY, UNIT_TOWER));
    EXPECT_EQ(2, citadel->defendersSpawned);
    EXPECT_EQ(900, cpu.credits);
    const Unit *second = gUnits, *first = gUnits->next;  // newest first
    // The older tower lies within 100 px above and to the left of the centre (620, 420), and the
    // newer one within 100 px below and to the right.
    EXPECT_TRUE(first->rect.x > 520 && first->rect.x <= 620) << first->rect.x;
    EXPECT_TRUE(first->rect.y > 320 && first->rect.y <= 420) << first->rect.y;
    EXPECT_TRUE(second->rect.x >= 620 && second->rect.x < 720) << second->rect.x;
    EXPECT_TRUE(second->rect.y >= 420 && second->rect.y < 520) << second->rect.y;

    // A third tick buys nothing: the Citadel already has its two towers.
    strategy(cpu);
    EXPECT_EQ(2, unitsOf(TEAM_ENEMY, UNIT_TOWER));
    EXPECT_EQ(900, cpu.credits);
}

// A tower costs 50 and needs at least that much. With 99 credits, one tower leaves 49, too few for
// a second. One tower counted elsewhere still leaves room for one more, and two leave none.
TEST_F(TeamAi, TowersNeedFiftyCreditsAndFewerThanTwoPerCitadel) {
    struct Case {
        const char *name;
        int credits, towers;
        int placed, creditsAfter;
    };
    const Case cases[] = {
        {"credits for one", 99, 0, 1, 49},
        {"exactly one tower's price", 50, 0, 1, 0},
        {"too few credits", 49, 0, 0, 49},
        {"one tower standing elsewhere", 1000, 1, 1, 950},
        {"two towers standing", 1000, 2, 0, 1000},
    };
    gSettings.difficulty = 1;
    Building *citadel = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, citadel);
    finishConstruction();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freeUnits(&gUnits);
        // The Citadel's spawn count is reset with the units, so each case starts with no towers of
        // its own.
        citadel->defendersSpawned = 0;
        cpu.credits = c.credits;
        cpu.towers = c.towers;
        strategy(cpu);
        EXPECT_EQ(c.placed, unitsOf(TEAM_ENEMY, UNIT_TOWER));
        EXPECT_EQ(c.placed, citadel->defendersSpawned);
        EXPECT_EQ(c.creditsAfter, cpu.credits);
    }
}

TEST_F(TeamAi, TowersStayInsideTheLevelAtItsEdges) {
    teardownLevel();
    // Citadels at the top-left and bottom-right corners of a 1000x800 level.
    loadLevel("-60 -60 4 0 1 1 0 2 0 0\n"
              "990 790 4 0 2 1 0 2 0 0\n");
    gSettings.difficulty = 1;
    cpu.credits = 10000;
    ASSERT_NE(nullptr, buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(0)));
    ASSERT_NE(nullptr, buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(1)));
    finishConstruction();
    strategy(cpu);
    std::vector<std::pair<int, int>> towers;
    // Inserting at the front reverses the newest-first list, so `towers[0]` is the first tower
    // made and `towers[3]` the last.
    for (const Unit *u = gUnits; u; u = u->next) towers.insert(towers.begin(), {u->rect.x, u->rect.y});
    ASSERT_EQ(4u, towers.size());
    // A tower that would go past the top-left corner is held at (0, 0). One that would go past the
    // far corner is held 30 px inside the 1000x800 size, at (970, 770).
    EXPECT_EQ(std::make_pair(0, 0), towers[0]);  // below 0: 0
    EXPECT_EQ(std::make_pair(970, 770), towers[3]);  // beyond the size: 30 px inside it
}

TEST_F(TeamAi, UnitsAreBoughtFromTheStockAboveTheReserve) {
    struct Case {
        const char *name;
        int credits, tankStock, infantryStock, tanks, infantry;
        int tanksBought, infantryBought, creditsAfter;
    };
    // Tanks cost 200 and infantry 100, with a reserve: 1199 buys nothing, 1200 buys a tank and
    // leaves 1000, and that 1000 still buys infantry, leaving 900. At most one of each is bought
    // per call, tanks only below 10 and infantry only below 5. Aircraft are never bought, whatever
    // the stock.
    const Case cases[] = {
        {"1199 credits buy nothing", 1199, 4, 4, 0, 0, 0, 0, 1199},
        {"1200 buy the tank", 1200, 1, 0, 0, 0, 1, 0, 1000},
        {"and infantry with what is left", 1200, 1, 1, 0, 0, 1, 1, 900},
        {"one of each a turn", 5000, 4, 4, 0, 0, 1, 1, 4700},
        {"no stock", 5000, 0, 0, 0, 0, 0, 0, 5000},
        {"9 tanks still buy", 5000, 1, 0, 9, 0, 1, 0, 4800},
        {"10 tanks buy no more", 5000, 1, 1, 10, 0, 0, 1, 4900},
        {"4 infantry still buy", 5000, 0, 1, 0, 4, 0, 1, 4900},
        {"5 infantry buy no more", 5000, 1, 1, 0, 5, 1, 0, 4800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freeUnits(&gUnits);
        cpu.credits = c.credits;
        cpu.tankStock = c.tankStock;
        cpu.infantryStock = c.infantryStock;
        cpu.aircraftStock = 4;
        cpu.tanks = c.tanks;
        cpu.infantry = c.infantry;
        teamBuyUnits(&cpu);
        EXPECT_EQ(c.tanksBought, unitsOf(TEAM_ENEMY, UNIT_TANK));
        EXPECT_EQ(c.infantryBought, unitsOf(TEAM_ENEMY, UNIT_INFANTRY));
        EXPECT_EQ(0, unitsOf(TEAM_ENEMY, UNIT_AIRCRAFT));
        EXPECT_EQ(c.creditsAfter, cpu.credits);
        EXPECT_EQ(c.tankStock - c.tanksBought, cpu.tankStock);
        EXPECT_EQ(c.infantryStock - c.infantryBought, cpu.infantryStock);
        EXPECT_EQ(4, cpu.aircraftStock);
    }
}

TEST_F(TeamAi, UnitsAppearAtTheirSidesStart) {
    for (Team *team : {&cpu, &player}) {
        team->credits = 5000;
        team->tankStock = 1;
        teamBuyUnits(team);
    }
    ASSERT_EQ(1, unitsOf(TEAM_ENEMY, UNIT_TANK));
    ASSERT_EQ(1, unitsOf(TEAM_PLAYER, UNIT_TANK));
    for (const Unit *u = gUnits; u; u = u->next) {
        const SDL_Rect &start = u->team == TEAM_ENEMY ? gLevel.enemyStart : gLevel.playerStart;
        EXPECT_EQ(start.x, u->rect.x);
        EXPECT_EQ(start.y, u->rect.y);
    }
    // The two sides start at opposite ends of this level.
    EXPECT_EQ(900, gLevel.enemyStart.x);
    EXPECT_EQ(40, gLevel.playerStart.x);
}

TEST_F(TeamAi, FreeLinkedBasesGetAPowerStationATankAndAnInfantryBuilding) {
    struct Case {
        const char *name;
        int credits;
        int enemyTanks, enemyInfantry;
        std::vector<int> types;  // on the four linked bases; -1 free
        int creditsAfter;
    };
    // Prices the cases imply: Power Station 200, Tank Building 600, Infantry Building 400. For
    // example, 1500 pays 200 + 600 + 400 + 200 and keeps 100. When enemy infantry outnumber their
    // tanks, the second base gets an Infantry Building and the rest get Power Stations: 1500 -
    // 1000 = 500.
    const Case cases[] = {
        // Below 2000 credits the fourth base always gets a Power Station.
        {"the usual order", 1500, 0, 0, {BUILDING_POWER_STATION, BUILDING_TANK, BUILDING_INFANTRY,
                                         BUILDING_POWER_STATION}, 100},
        {"enemy infantry outnumber its tanks", 1500, 1, 2, {BUILDING_POWER_STATION, BUILDING_INFANTRY,
                                                           BUILDING_POWER_STATION, BUILDING_POWER_STATION}, 500},
        {"too poor for a Tank Building: the next step", 600, 0, 0, {BUILDING_POWER_STATION, BUILDING_INFANTRY,
                                                                   -1, -1}, 0},
        {"too poor for anything", 199, 0, 0, {-1, -1, -1, -1}, 199},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Buildings are cleared and every base tile is made free again, so each case starts on
        // empty bases.
        freeBuildings(&gBuildings);
        for (Tile *tile = gTiles; tile; tile = tile->next) tile->baseOwner = TEAM_NONE;
        cpu.init(TEAM_ENEMY, 1);
        // Credits enough to buy the Citadel before the case's own credit count is set.
        cpu.credits = 800;
        Building *citadel = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_1));
        ASSERT_NE(nullptr, citadel);
        cpu.credits = c.credits;
        player.tanks = c.enemyTanks;
        player.infantry = c.enemyInfantry;
        teamBuildBuildings(&cpu);  // the Citadel need not be finished
        for (int i = 0; i < 4; i++) {
            const Tile *base = citadel->linkedBases[i];
            const Building *standing = nullptr;
            for (const Building *b = gBuildings; b; b = b->next)
                if (b->baseTile == base) standing = b;
            EXPECT_EQ(c.types[i], standing ? standing->type : -1) << i;
        }
        EXPECT_EQ(c.creditsAfter, cpu.credits);
        // Bases 6 and 7 are not linked to the Citadel and stay free.
        for (int free : {6, 7}) EXPECT_EQ(TEAM_NONE, tileAt(free)->baseOwner) << free;
    }
}

TEST_F(TeamAi, ASideWithoutCitadelsBuildsNothingAndItsMoodIsZero) {
    Building *citadel = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_1));
    ASSERT_NE(nullptr, citadel);
    cpu.citadels = 0;
    cpu.credits = 10000;
    cpu.tanks = 10;
    cpu.moodPositive = 100;
    // With no Citadel counted, nothing is built and no credits are spent, and the mood is 0
    // despite the large positive sum.
    teamBuildBuildings(&cpu);
    cpu.updateMood();
    EXPECT_EQ(1, countBuildings());
    EXPECT_EQ(10000, cpu.credits);
    EXPECT_EQ(0, cpu.mood);
}

TEST_F(TeamAi, OtherSidesLinkedBasesAndTakenBasesAreLeftAlone) {
    Building *theirs = buy(BUILDING_CITADEL, TEAM_PLAYER, tileAt(HOME_BASE_1));
    ASSERT_NE(nullptr, theirs);
    Building *ours = buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_2));
    ASSERT_NE(nullptr, ours);
    // The player owns a building on one of the cpu Citadel's linked bases, tile 9, and that base
    // stays the player's.
    ASSERT_NE(nullptr, buy(BUILDING_TANK, TEAM_PLAYER, tileAt(9)));  // on one of ours
    cpu.credits = 1500;
    teamBuildBuildings(&cpu);
    EXPECT_EQ(TEAM_ENEMY, tileAt(4)->baseOwner);
    EXPECT_EQ(TEAM_PLAYER, tileAt(9)->baseOwner);
    // The bases linked to the player's Citadel stay free while tile 4 goes to the cpu.
    for (int base : {1, 2, 3, 5}) EXPECT_EQ(TEAM_NONE, tileAt(base)->baseOwner) << base;
}

TEST_F(TeamAi, MoodFollowsTheCountsOfCitadelsAndUnits) {
    struct Case {
        const char *name;
        int citadels, tanks, infantry, aircraft;
        int positive, negative;  // before
        int positiveAfter, negativeAfter, mood;
    };
    // Mood is set from the sums after this turn's additions but before each sum decays by one
    // toward zero. For example, 20 + 3 and 0 - 3 give 20, so the mood is 20 while the stored sums
    // become 22 and -2. Mood steps are 0, ±20, ±50 and ±80.
    const Case cases[] = {
        // A weak side adds -8 to the negative sum, a strong one 12 to the positive.
        {"a weak side", 1, 0, 0, 0, 0, 0, 0, -7, 0},
        {"a strong side", 2, 10, 20, 4, 0, 0, 11, 0, 0},
        // A middling side adds 3 to each: the sum is the one before.
        {"middling", 1, 3, 0, 3, 0, 0, 2, -2, 0},
        {"19 stays 0", 1, 3, 0, 3, 19, 0, 21, -2, 0},
        {"20 is the first step up", 1, 3, 0, 3, 20, 0, 22, -2, 20},
        {"49", 1, 3, 0, 3, 49, 0, 51, -2, 20},
        {"50", 1, 3, 0, 3, 60, -10, 62, -12, 50},
        {"80, from before the decay", 2, 10, 20, 4, 68, 0, 79, 0, 80},
        {"-19 stays 0", 1, 0, 0, 0, 0, -11, 0, -18, 0},
        {"-20", 1, 0, 0, 0, 0, -12, 0, -19, -20},
        {"-50", 1, 0, 0, 0, 0, -42, 0, -49, -50},
        {"-80", 1, 0, 0, 0, 10, -82, 9, -89, -80},
        {"no Citadel", 0, 10, 20, 4, 100, 0, 109, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cpu.citadels = c.citadels;
        cpu.tanks = c.tanks;
        cpu.infantry = c.infantry;
        cpu.aircraft = c.aircraft;
        cpu.moodPositive = c.positive;
        cpu.moodNegative = c.negative;
        cpu.updateMood();
        EXPECT_EQ(c.positiveAfter, cpu.moodPositive);
        EXPECT_EQ(c.negativeAfter, cpu.moodNegative);
        EXPECT_EQ(c.mood, cpu.mood);
    }
}

TEST_F(TeamAi, ASideLeftToItselfBuildsUpItsBases) {
    // A minute and a half of turns and frames with one Citadel and plenty of credits.
    cpu.credits = 20000;
    ASSERT_NE(nullptr, buy(BUILDING_CITADEL, TEAM_ENEMY, tileAt(HOME_BASE_1)));
    player.citadels = 1;  // no free site: nobody is sent to capture
    // Each of the 90 seconds is ten frames of 101 ms and then one team turn. The final frame of
    // more than the build time finishes whatever is still under construction.
    for (int second = 0; second < 90; second++) {
        for (int frame = 0; frame < 10; frame++) runFrame(101);
        teamTurn(cpu);
    }
    runFrame(BUILD_TIME_MS + 1);
    EXPECT_EQ(4, cpu.powerStations + cpu.tankBuildings + cpu.infantryBuildings);
    EXPECT_EQ(0, cpu.aircraftBuildings);
    EXPECT_GE(cpu.powerStations, 1);
    EXPECT_GE(cpu.tankBuildings, 1);
    EXPECT_GE(cpu.infantryBuildings, 1);
    EXPECT_GT(unitsOf(TEAM_ENEMY, UNIT_TANK), 0);
    EXPECT_EQ(0, unitsOf(TEAM_ENEMY, UNIT_AIRCRAFT));
    // Every unit left standing has some task: none stays idle.
    for (const Unit *u = gUnits; u; u = u->next) EXPECT_NE(nullptr, u->behaviour.handler);
    for (const Building *b = gBuildings; b; b = b->next) EXPECT_EQ(1, b->operational);
}
