// The scripted play loops (the final level and the tutorial) run frame by frame under a test's
// control: every frame step goes through a recorder that notes its name and then runs the game's
// own step or nothing, and the input step runs the test's script before the game's input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/play.h"
#include "menus/screen_loop.h"
#include "render/camera.h"
#include "render/hud.h"
#include "shell/assets.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "units/spawner.h"
#include "units/unit.h"
#include "units/weapon.h"
#include "world/building.h"
#include "world/effects.h"
#include "world_fixture.h"

// Which of the game's own steps run; a step switched off only leaves its name in the trace.
struct RealSteps {
    bool input = true;
    bool world = true;
    bool player = true;
    bool move = true;
    bool spawners = true;
    bool render = true;
    bool purge = true;
    bool present = true;
};

struct ScriptedPlay {
    // The game's steps, as they were before a test put its recorders in.
    static inline FrameSteps game;
    static inline RealSteps real;
    static inline std::vector<std::string> trace;
    static inline bool tracing = false;
    static inline int frame = 0;  // frames begun, counted at the input step
    // Called at the input step, before the game's own input; returns a quit code that replaces
    // the game's when it is not 0.
    static inline std::function<int()> script;
    // Called at the named step, before the game's step.
    static inline std::function<void()> atMove, atRender, atPresent, atPlayer;

    static void note(const char *step) {
        if (tracing) trace.push_back(step);
    }
    static int input() {
        note("input");
        frame++;
        int quit = script ? script() : 0;
        int gameQuit = real.input ? game.handleGameInput() : 0;
        return quit ? quit : gameQuit;
    }
    static int world() {
        note("updateWorld");
        return real.world ? game.updateWorld() : 0;
    }
    static int player() {
        note("updatePlayer");
        if (atPlayer) atPlayer();
        return real.player ? game.updatePlayer() : 0;
    }
    static int move() {
        note("moveUnitsAndBullets");
        if (atMove) atMove();
        return real.move ? game.moveUnitsAndBullets() : 0;
    }
    static int spawners() {
        note("runSpawners");
        return real.spawners ? game.runSpawners() : 0;
    }
    static int render() {
        note("renderFrame");
        if (atRender) atRender();
        return real.render ? game.renderFrame() : 0;
    }
    static void purge() {
        note("purgeWorld");
        if (real.purge) game.purgeWorld();
    }
    static int winLose() {
        note("checkWinLose");
        return 0;
    }
    static void present() {
        note("present");
        if (atPresent) atPresent();
        if (real.present) game.present();
    }

    // Also forgets every pending event and held button, so that each run starts afresh.
    static void install() {
        flushEvents();
        resetFrameSteps();
        game = gFrameSteps;
        real = RealSteps();
        trace.clear();
        tracing = false;
        frame = 0;
        script = nullptr;
        atMove = atRender = atPresent = atPlayer = nullptr;
        gFrameSteps = {input, world, player, move, spawners, render, purge, winLose, present};
    }

    static void uninstall() {
        script = nullptr;
        atMove = atRender = atPresent = atPlayer = nullptr;
        resetFrameSteps();
    }
};

// Everything the scripted loops touch besides the world: the box and screen images, a known
// profile, the upgrade tables, and the lists a level leaves behind freed afterwards.
struct ScriptedWorld : WorldFixture {
    ScriptedWorld() {
        openScreenAndAudio();
        consoleResetKeys();
        gEvent = SDL_Event();
        for (int style = 0; style < MESSAGE_BOX_STYLES; style++)
            fill(&gMessageBoxImages[style], 300, 150, 210, 220, (Uint8)(160 + 20 * style));
        fill(&gSubMenuBackground, 320, 240, 20, 30, 20);
        initUnitUpgradeTables();
        initMainCampaign();
        initProfile(&gProfile);
        gProfile.campaign = &gMainCampaign;
        initHud();
        gGameState = GAME_PLAYING;
        gSettings.campaignMode = 1;
        std::filesystem::create_directories("save");
        ScriptedPlay::install();
    }

    ~ScriptedWorld() {
        ScriptedPlay::uninstall();
        clearWorldLists();
        gGameState = GAME_PLAYING;
    }

    // What a level leaves that the teardown of this tree may not free yet.
    static void clearWorldLists() {
        freeBuildings(&gBuildings);
        freeUnits(&gUnits);
        freeBullets(&gBullets);
        freeEffects(&gEffects);
        freeSpawners(&gSpawners);
        freeMessageBoxes(&gMessageBoxes);
    }
};

// Tile records: x y kind variant family collision health team important layer.
inline std::string tileRecord(int x, int y, int kind, int family, int team) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind) + " 0 " + std::to_string(family) +
           " 1 0 " + std::to_string(team) + " 0 0\n";
}

// A level file under "levels/" with the player starting at (px, py).
inline void writeScriptedLevel(const std::string &file, const std::string &name, int px, int py,
                               const std::string &tiles, int width = 1000, int height = 800) {
    std::string header = levelHeader(name, width, height);
    const std::string start = "Player_Starting_Cords: 40 40";
    header.replace(header.find(start), start.size(),
                   "Player_Starting_Cords: " + std::to_string(px) + " " + std::to_string(py));
    writeFile("levels/" + file, header + tiles + "Ressuply_Info:\n");
}

// The texts of the boxes listed now, oldest first, as the test knows them.
inline int countMessageBoxes() {
    int count = 0;
    for (const MessageBox *box = gMessageBoxes; box; box = box->next) count++;
    return count;
}

inline const MessageBox *newestMessageBox() {
    const MessageBox *box = gMessageBoxes;
    while (box && box->next) box = box->next;
    return box;
}

// True when the box's picture is exactly that of a box of this text in this style (the fixture's
// styles differ in colour): the same size, the same shown part, the same pixels.
inline bool boxReads(const MessageBox *box, const char *text, int style) {
    if (!box || !box->surface) return false;
    MessageBox *listed = gMessageBoxes;
    gMessageBoxes = nullptr;
    MessageBox *reference = showMessageBox(text, 1, &gColorDarkGreen, style);
    gMessageBoxes = listed;
    if (!reference) return false;
    SDL_Surface *a = box->surface, *b = reference->surface;
    bool same = a->w == b->w && a->h == b->h && box->src.h == reference->src.h;
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    for (int y = 0; same && y < a->h; y++)
        for (int x = 0; same && x < a->w; x++) same = pixelAt(a, x, y) == pixelAt(b, x, y);
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    SDL_FreeSurface(b);
    free(reference);
    return same;
}

// Puts the tank's body on (x, y) at rest; the next movement pass finds the tile under it.
inline void placeTank(Unit *tank, int x, int y) {
    tank->fx = (float)x;
    tank->fy = (float)y;
    tank->rect.x = (Sint16)x;
    tank->rect.y = (Sint16)y;
    tank->vx = tank->vy = 0.0f;
}

// The game folder's data in a fresh working directory, linked rather than copied, with the
// real images loaded into their slots, default settings with the frame cap on at 60 frames a
// second, a fresh profile and the simulated clock: for the runs of the levels the game ships.
// `ready` is false when the game folder has not been built.
struct GameFolder {
    TempDir dir;
    bool ready = false;

    explicit GameFolder(const char *level) {
        const std::string game = TOLLMARSH_GAME_DIR;
        for (const char *sub : {"levels", "textures", "fonts", "sounds"})
            if (!std::filesystem::exists(game + "/" + sub)) return;
        for (const char *sub : {"textures", "fonts", "sounds"}) std::filesystem::create_directory_symlink(game + "/" + sub, sub);
        // A folder of its own, its files linked one by one: a test may add a level of its own
        // without writing into the built game.
        std::filesystem::create_directory("levels");
        for (const auto &entry : std::filesystem::directory_iterator(game + "/levels"))
            std::filesystem::create_symlink(entry.path(), std::filesystem::path("levels") / entry.path().filename());
        if (!std::filesystem::exists(std::string("levels/") + level)) return;
        std::filesystem::create_directories("save");
        openScreenAndAudio();
        closeTestFonts();
        testing::internal::CaptureStdout();
        ready = loadAssets() == 0;
        testing::internal::GetCapturedStdout();
        useSimulatedClock(WORLD_TEST_START_TICKS);
        loadSettings();
        gSettings.frameCap = 1;
        gSettings.frameRate = 60;
        initUnitUpgradeTables();
        initMainCampaign();
        initProfile(&gProfile);
        initHud();
        gGroundView = {0, 0, 320, 240};  // the view rectangles of start-up
        gCamera = {0, 0, 320, 240};
        gGameState = GAME_PLAYING;
        srand(1);
        ScriptedPlay::install();
    }

    ~GameFolder() {
        ScriptedPlay::uninstall();
        ScriptedWorld::clearWorldLists();
        flushEvents();
        useRealClock();
        freeTrackedImages();
        closeTestFonts();
        openTestFonts();
    }
};
