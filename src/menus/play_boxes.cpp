// The pause box (map, options, screenshot, quit) and the deploy box (units and towers for
// credits), both opened over a running level.
#include "menus/play_boxes.h"

#include <unistd.h>

#include <cstdio>

#include "menus/options.h"
#include "menus/screen_loop.h"
#include "platform/console.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "render/minimap.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/message_box.h"
#include "shell/startup.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/building.h"

namespace {

const int ITEM_COUNT = 4;
const int TITLE_DX = 5;               // px from the box's corner
const int TITLE_DY = 5;
const int FIRST_ROW_DY = 25;          // px from the box's top to the first row
const int ROW_SPACING = 20;           // px between rows
const Uint16 HIGHLIGHT_H = 15;        // px
const char *const SCREENSHOT_FILE = "screenshot.bmp";
const Uint32 NOTICE_MS = 3000;        // game ms the screenshot notice shows
const int NOTICE_STYLE = 1;
const int TOWER_PRICE = 50;           // credits
const long long TOWER_RANGE_SQ = 22499;  // px squared: a Citadel less than 150 px from the tank
const int PRICE_TEXT_DY = 5;          // px below the credit bar
const int PRICE_TEXT_X = 5;
const int PRICE_TEXT_MS = 1000;

// Where a box stands: centred on the screen, from the box image's size.
struct BoxGeometry {
    int x, y, w, h;  // screen px

    int rowY(int item) const { return y + FIRST_ROW_DY + ROW_SPACING * item; }
    SDL_Rect highlight(int item) const {
        return {(Sint16)(x + 1), (Sint16)rowY(item), (Uint16)(w > 2 ? w - 2 : 0), HIGHLIGHT_H};
    }
};

BoxGeometry boxGeometry() {
    int w = gPauseBox ? gPauseBox->w : 0;
    int h = gPauseBox ? gPauseBox->h : 0;
    return {SCREEN_WIDTH / 2 - w / 2, SCREEN_HEIGHT / 2 - h / 2, w, h};
}

// Draws the box with its title and rows over what the screen holds, highlights the selected row
// and flips; 1 when the screen could not be locked.
int presentBox(ScreenLoop &loop, HighlightPair pair, const BoxGeometry &box, const char *title,
               const char *const labels[ITEM_COUNT], const SDL_Color *const colours[ITEM_COUNT], int item) {
    blitAt((Sint16)box.x, (Sint16)box.y, gPauseBox, gScreen, nullptr);
    drawTextf(title, nullptr, nullptr, nullptr, box.x + TITLE_DX, box.y + TITLE_DY, gScreen, &gColorBrightGreen,
              FONT_NEUROPOL_12);
    for (int i = 0; i < ITEM_COUNT; i++)
        drawText(labels[i], box.x + TITLE_DX, box.rowY(i), gScreen, colours[i], FONT_ARIAL_11);
    SDL_Rect highlight = box.highlight(item);
    return loop.present(&highlight, pair);
}

// UP and DOWN sound and redraw even where the selection cannot move.
void moveSelection(ScreenLoop &loop, int *item, int button) {
    playMoveSound();
    if (button == BUTTON_UP && *item > 0) *item -= 1;
    if (button == BUTTON_DOWN && *item < ITEM_COUNT - 1) *item += 1;
    loop.dirty = 1;
}

// The level's picture as the box found it, saved as a 24-bit BMP; 0 written, 1 not.
int saveScreenshot(SDL_Surface *picture) {
    if (!picture) {
        puts("Could not save the screenshot: no picture of the screen");
        return 1;
    }
    SDL_RWops *file = SDL_RWFromFile(SCREENSHOT_FILE, "wb");
    if (!file) {
        printf("Could not open %s: %s\n", SCREENSHOT_FILE, SDL_GetError());
        return 1;
    }
    if (SDL_SaveBMP_RW(picture, file, 1) != 0) {  // closes the file in every case
        printf("Could not write %s: %s\n", SCREENSHOT_FILE, SDL_GetError());
        return 1;
    }
    sync();
    return 0;
}

void takeScreenshot(SDL_Surface *picture) {
    // The notice shows once play resumes.
    if (saveScreenshot(picture) == 0) showMessageBox("Screenshot taken\n ", NOTICE_MS, &gColorDarkGreen, NOTICE_STYLE);
    else showMessageBox("Screenshot failed\n ", NOTICE_MS, &gColorDarkGreen, NOTICE_STYLE);
}

// The deploy box's rows: the unit type each buys and where its stock and price are kept.
struct DeployRow {
    const char *label;
    int unitType;
    int Team::*stock;  // NULL: the tower, limited by the Citadels instead
};
const DeployRow DEPLOY_ROWS[ITEM_COUNT] = {
    {"Infantry", UNIT_INFANTRY, &Team::infantryStock},
    {"Tanks", UNIT_TANK, &Team::tankStock},
    {"Air", UNIT_AIRCRAFT, &Team::aircraftStock},
    {"Tower", UNIT_TOWER, nullptr},
};

int unitPrice(int unitType) {
    switch (unitType) {
    case UNIT_TANK: return gBuildingTemplates[BUILDING_TANK].params[0];
    case UNIT_INFANTRY: return gBuildingTemplates[BUILDING_INFANTRY].params[2];
    case UNIT_AIRCRAFT: return gBuildingTemplates[BUILDING_AIRCRAFT].params[2];
    default: return TOWER_PRICE;
    }
}

// Credits and prices are compared as unsigned 32-bit values, and so is the tower limit.
int canAfford(const Team &team, int price) { return (Uint32)team.credits >= (Uint32)price; }
int towerAllowed(const Team &team) { return (Uint32)team.towers < 2u * (Uint32)team.citadels; }

void charge(Team &team, int price) {
    team.credits = (int)((Uint32)team.credits - (Uint32)price);
    char text[24];
    snprintf(text, sizeof text, "%lld", -(long long)price);
    int creditBarH = gCreditBarImage ? gCreditBarImage->h : 0;
    addFloatingText(PRICE_TEXT_X, creditBarH + PRICE_TEXT_DY, text, PRICE_TEXT_MS, &gColorBrightGreen, FONT_ARIAL_11);
}

// The first of the player's own operational Citadels, in list order, within tower range of the tank.
const Building *citadelInTowerRange(const Unit *player) {
    for (const Building *building = gBuildings; building; building = building->next) {
        if (building->type != BUILDING_CITADEL || !building->operational || building->team != TEAM_PLAYER) continue;
        long long dx = building->rect.x - player->rect.x;
        long long dy = building->rect.y - player->rect.y;
        if (dx * dx + dy * dy <= TOWER_RANGE_SQ) return building;
    }
    return nullptr;
}

// 1 when the box closes after the purchase, 0 when it was refused (silently: the box stays).
int buyUnit(const DeployRow &row, int withOrder) {
    Team &team = gTeams[TEAM_PLAYER];
    Unit *player = gPlayer;
    int price = unitPrice(row.unitType);
    int &stock = team.*row.stock;
    if (!player || stock == 0 || !canAfford(team, price)) return 0;
    Unit *unit = createUnitForTeam(row.unitType, TEAM_PLAYER, 0, player->rect);
    // A unit that could not be made costs nothing.
    if (!unit) return 1;
    charge(team, price);
    stock -= 1;
    if (withOrder) unit->chooseInitialBehaviour();
    return 1;
}

int buyTower() {
    Team &team = gTeams[TEAM_PLAYER];
    Unit *player = gPlayer;
    if (!player || !towerAllowed(team) || !canAfford(team, TOWER_PRICE)) return 0;
    if (!citadelInTowerRange(player)) return 0;
    // The tower stands where the tank stands.
    if (createUnitForTeam(UNIT_TOWER, TEAM_PLAYER, 0, player->rect)) charge(team, TOWER_PRICE);
    return 1;
}

int rowAvailable(const DeployRow &row) {
    const Team &team = gTeams[TEAM_PLAYER];
    return row.stock ? team.*row.stock != 0 : towerAllowed(team);
}

}  // namespace

int pauseMenu() {
    static const char *const ITEMS[ITEM_COUNT] = {"Map", "Options", "Screenshot", "Quit game"};
    static const SDL_Color *const COLOURS[ITEM_COUNT] = {&gColorBrightGreen, &gColorBrightGreen, &gColorBrightGreen,
                                                         &gColorBrightGreen};
    const HighlightPair pair = boxHighlight();
    // The picture under the box, and the one a screenshot saves.
    SDL_Surface *snapshot = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    if (!snapshot) printf("Could not copy the screen for the pause box: %s\n", SDL_GetError());
    const BoxGeometry box = boxGeometry();
    clearEventButton();  // the START press that opened the box

    int item = 0;
    int result = -1;
    ScreenLoop loop;
    loop.start();
    while (result < 0) {
        if (loop.dirty) {
            blitAt(0, 0, snapshot, gScreen, nullptr);
            if (presentBox(loop, pair, box, "Paused", ITEMS, COLOURS, item)) {
                result = 1;
                break;
            }
        }
        switch (int button = loop.nextPress()) {
        case BUTTON_UP:
        case BUTTON_DOWN:
            moveSelection(loop, &item, button);
            break;
        case BUTTON_B:
        case BUTTON_Y:
            playConfirmSound();
            if (item == 0) viewMiniMap();
            else if (item == 1) optionsMenu();
            else if (item == 2) takeScreenshot(snapshot);
            else result = 1;
            loop.dirty = 1;
            break;
        case BUTTON_X:
            result = 0;
            break;
        default:
            break;
        }
    }
    if (snapshot) SDL_FreeSurface(snapshot);
    return result;
}

int deployMenu() {
    const HighlightPair pair = boxHighlight();
    const BoxGeometry box = boxGeometry();
    // The SELECT press that opened the box is still in the record: it only sets the latch.
    int item = 0;
    ScreenLoop loop;
    loop.start();
    for (;;) {
        if (loop.dirty) {
            // The colours show the stock only; credits and distances are tested on purchase.
            const char *labels[ITEM_COUNT];
            const SDL_Color *colours[ITEM_COUNT];
            for (int i = 0; i < ITEM_COUNT; i++) {
                labels[i] = DEPLOY_ROWS[i].label;
                colours[i] = rowAvailable(DEPLOY_ROWS[i]) ? &gColorBrightGreen : &gColorDarkGreen;
            }
            if (presentBox(loop, pair, box, "Deploy", labels, colours, item)) return 1;
        }
        switch (int button = loop.nextPress()) {
        case BUTTON_UP:
        case BUTTON_DOWN:
            moveSelection(loop, &item, button);
            break;
        case BUTTON_B:
        case BUTTON_Y: {
            const DeployRow &row = DEPLOY_ROWS[item];
            int bought = row.stock ? buyUnit(row, button == BUTTON_Y) : buyTower();
            if (bought) return 1;
            break;
        }
        case BUTTON_X:
            return 1;
        default:
            break;
        }
    }
}
