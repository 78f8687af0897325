// A small level of bases for the tests of buildings, their behaviours and the team AI: the
// world fixture with the building templates filled and a few helpers that play frames.
#pragma once

#include <string>

#include "world_fixture.h"
#include "render/floating_text.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/building.h"
#include "world/effects.h"

// Tile records: x y kind variant family collision health team important layer. A home base of
// family 1 with six building bases of its family around one base of family 2, and a second
// home base of family 2 with one more base.
const char *const BASES_LEVEL_TILES =
    "100 100 4 0 1 1 0 2 0 0\n"   // 0: home base, family 1
    "200 100 5 0 1 1 0 2 0 0\n"   // 1: building base, family 1
    "260 100 5 0 1 1 0 2 0 0\n"   // 2
    "320 100 5 0 1 1 0 2 0 0\n"   // 3
    "380 100 5 0 2 1 0 2 0 0\n"   // 4: building base, family 2
    "200 200 5 0 1 1 0 2 0 0\n"   // 5: family 1, the fourth of its family
    "260 200 5 0 1 1 0 2 0 0\n"   // 6: family 1, not linked
    "320 200 5 0 1 1 0 2 0 0\n"   // 7: family 1, not linked
    "600 400 4 0 2 1 0 2 0 0\n"   // 8: home base, family 2
    "700 400 5 0 2 1 0 2 0 0\n";  // 9: building base, family 2

const int HOME_BASE_1 = 0;
const int HOME_BASE_2 = 8;

struct BuildingWorld : WorldFixture {
    BuildingWorld() {
        gPlayer = nullptr;
        gBuildings = nullptr;
        gEffects = nullptr;
        initTemplates();
    }

    ~BuildingWorld() {
        freeUnits(&gUnits);
        freeEffects(&gEffects);
        freeBuildings(&gBuildings);
    }

    // What a level start does after the set-up.
    static void initTemplates() {
        for (Building &building : gBuildingTemplates) building.team = TEAM_PLAYER;
        initCitadelTemplate(&gBuildingTemplates[BUILDING_CITADEL]);
        initPowerStationTemplate(&gBuildingTemplates[BUILDING_POWER_STATION]);
        initTankBuildingTemplate(&gBuildingTemplates[BUILDING_TANK]);
        initInfantryBuildingTemplate(&gBuildingTemplates[BUILDING_INFANTRY]);
        initAircraftBuildingTemplate(&gBuildingTemplates[BUILDING_AIRCRAFT]);
    }

    void loadLevel(const std::string &tiles = BASES_LEVEL_TILES, int width = 1000, int height = 800) {
        writeFile("levels/t.map", levelHeader("Test", width, height) + tiles + "Ressuply_Info:");
        testing::internal::CaptureStdout();
        int loaded = loadLevelFile(&gLevel, "t.map");
        int setUp = setupLevel(&gLevel);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(LEVEL_LOADED, loaded);
        ASSERT_EQ(SETUP_OK, setUp);
        // A level of bases alone: the two commander tanks of the set-up and their sparkles go.
        freeUnits(&gUnits);
        freeEffects(&gEffects);
        for (Team &team : gTeams) team.tanks = 0;
    }

    // The newest building, when the purchase went through.
    static Building *buy(int type, int team, Tile *base) {
        if (buyBuilding(type, team, base) != 0) return nullptr;
        Building *last = gBuildings;
        while (last && last->next) last = last->next;
        return last;
    }

    // Construction time passes and every building under construction is finished.
    void finishConstruction() {
        passMs(BUILD_TIME_MS + 1);
        for (Building *building = gBuildings; building; building = building->next) building->draw();
    }

    // The building part of one frame: the behaviours of operational buildings, the drawing with
    // its destruction test, and the end-of-frame purge.
    void runFrame(Uint32 ms) {
        passMs(ms);
        for (Building *building = gBuildings, *next; building; building = next) {
            next = building->next;
            if (building->operational && building->behaviour.handler)
                building->behaviour.handler(building, building->behaviour.target);
        }
        for (Building *building = gBuildings; building; building = building->next) {
            building->checkDestroyed();
            building->draw();
        }
        purgeDestroyedBuildings(&gBuildings);
    }

    // Calls the building's handler once, as the world tick does.
    static void tick(Building *building) { building->behaviour.handler(building, building->behaviour.target); }
};

inline int countBuildings() {
    int count = 0;
    for (const Building *building = gBuildings; building; building = building->next) count++;
    return count;
}

inline int countEffects() {
    int count = 0;
    for (const Effect *effect = gEffects; effect; effect = effect->next) count++;
    return count;
}

inline int countFloatingTexts() {
    int count = 0;
    for (const FloatingText *text = gFloatingTexts; text; text = text->next) count++;
    return count;
}

inline const FloatingText *lastFloatingText() {
    const FloatingText *text = gFloatingTexts;
    while (text && text->next) text = text->next;
    return text;
}
