// Buildings: the five templates, buying and placing, construction, drawing, destruction and
// removal, the nearest-building search, and the player's base action with its build menu.
#include "world/building.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/clock.h"
#include "menus/screen_loop.h"
#include "platform/console.h"
#include "render/camera.h"
#include "render/floating_text.h"
#include "render/hud.h"
#include "shell/assets.h"
#include "shell/draw.h"
#include "shell/startup.h"
#include "shell/ticks.h"
#include "units/team.h"
#include "units/unit.h"
#include "world/effects.h"
#include "world/level.h"
#include "world/tiles.h"

Building *gBuildings;
Building gBuildingTemplates[BUILDING_TYPE_COUNT];
SDL_Rect gBuildMenuSrcRect;

namespace {

const int BUILDING_LAYER = 3;
const Uint8 GHOST_ALPHA = 128;              // half transparent
const int NEAREST_BUILDING_RANGE_SQ = 14400;  // 120 px, squared

const int POWER_CREDITS_PER_TICK = 10;       // credits
const int PRODUCTION_INTERVAL_MS = 30000;
const int TANK_PRICE = 200;                  // credits
const int INFANTRY_PRICE = 100;
const int AIRCRAFT_PRICE = 250;

const int CITADEL_EXPLOSION_BURSTS = 7;
const int CITADEL_EXPLOSION_DELAY_MS = 3000;
const int BUILDING_EXPLOSION_BURSTS = 4;
const int BUILDING_EXPLOSION_DELAY_MS = 1500;

const int HEALTH_BAR_LENGTH = 100;           // px at full health
const int HEALTH_BAR_BACK_RAISE = 6;         // px above the building's top edge
const int HEALTH_BAR_FILL_RAISE = 5;
const int HEALTH_BAR_BACK_BRUSH = 3;         // px
const int PURCHASE_TEXT_MS = 1000;
const int PURCHASE_TEXT_X = 5;               // screen px; y is below the credit bar

// The build menu's layout, screen px.
const int BUILD_PICTURE_SIZE = 40;           // the bottom 40x40 of a building's image
const int BUILD_BAR_Y = 80;
const int BUILD_PICTURE_Y = 100;
const int BUILD_PREVIOUS_X = 40;
const int BUILD_SELECTED_X = 100;
const int BUILD_NEXT_X = 160;
const int BUILD_TEXT_X = 210;
const int BUILD_NAME_Y = 100;
const int BUILD_PRICE_Y = 120;
const int FIRST_BUYABLE = BUILDING_POWER_STATION;  // the menu runs over the types 1 to 4
const int LAST_BUYABLE = BUILDING_AIRCRAFT;

// What every building of a type starts with.
struct BuildingKind {
    const char *name;
    int health;  // also its max health
    int price;   // credits
    SDL_Surface **images;  // by team
    BehaviourHandler start;
    int params[4];
};

const BuildingKind &kindOf(int type) {
    static const BuildingKind kinds[BUILDING_TYPE_COUNT] = {
        {"Citadel", 800, 800, gCitadelImages, startCitadel, {0, 0, 0, 0}},
        {"Power Station", 300, 200, gPowerStationImages, startPowerStation, {POWER_CREDITS_PER_TICK, 0, 0, 0}},
        {"Tank Building", 400, 600, gTankBuildingImages, startTankBuilding,
         {TANK_PRICE, PRODUCTION_INTERVAL_MS, 0, 0}},
        {"Infantry Building", 350, 400, gInfantryBuildingImages, startInfantryBuilding,
         {PRODUCTION_INTERVAL_MS, 0, INFANTRY_PRICE, 0}},
        {"Aircraft Building", 400, 700, gAircraftBuildingImages, startAircraftBuilding,
         {PRODUCTION_INTERVAL_MS, 0, AIRCRAFT_PRICE, 0}},
    };
    return kinds[type];
}

int validType(int type) { return type >= 0 && type < BUILDING_TYPE_COUNT; }
int validTeam(int team) { return team >= 0 && team < gTeamCount; }

// The team's count of buildings of the type.
int &typeCount(Team *team, int type) {
    switch (type) {
    case BUILDING_CITADEL: return team->citadels;
    case BUILDING_POWER_STATION: return team->powerStations;
    case BUILDING_TANK: return team->tankBuildings;
    case BUILDING_INFANTRY: return team->infantryBuildings;
    default: return team->aircraftBuildings;
    }
}

// Name, health, price, image, params and handlers of the type; the image is the team's.
void applyKind(Building *building, int type, int team) {
    const BuildingKind &kind = kindOf(type);
    snprintf(building->name, sizeof building->name, "%s", kind.name);
    building->health = building->maxHealth = kind.health;
    building->price = kind.price;
    building->image = kind.images[team];
    memcpy(building->params, kind.params, sizeof building->params);
    building->behaviour.prevHandler = kind.start;
    setBehaviour(&building->behaviour, kind.start);
}

void clearLinks(Building *building) {
    for (Tile *&link : building->linkedBases) link = nullptr;
    building->linkedBaseCount = 0;
    building->defendersSpawned = 0;
}

void initTemplate(Building *building, int type) {
    building->team = TEAM_PLAYER;
    applyKind(building, type, TEAM_PLAYER);
    building->type = type;
    if (type == BUILDING_CITADEL) clearLinks(building);
}

// The Citadel links the first four building bases of its family, in tile-list order, whatever
// already stands on them or links them.
void linkFamilyBases(Building *citadel) {
    clearLinks(citadel);
    for (Tile *tile = gTiles; tile && citadel->linkedBaseCount < CITADEL_LINKS; tile = tile->next) {
        if (tile->kind != TILE_BUILDING_BASE || tile->family != citadel->family) continue;
        citadel->linkedBases[citadel->linkedBaseCount++] = tile;
        tile->linkedCitadelTeam = citadel->team;
    }
}

// Stands the building on the base's bottom edge, centred on it when narrower.
void placeOnBase(Building *building, const Tile *base) {
    int w = building->image ? building->image->w : 0;
    int h = building->image ? building->image->h : 0;
    building->rect.w = (Uint16)w;
    building->rect.h = (Uint16)h;
    building->rect.x = w < base->w ? (Sint16)(base->x + base->w / 2 - w / 2) : base->x;
    building->rect.y = (Sint16)(base->y + base->h - h);
}

// A half-transparent copy of the image in the screen's format, or NULL (the building then shows
// nothing while under construction).
SDL_Surface *makeGhost(SDL_Surface *image) {
    if (!image || !gScreen) return nullptr;
    SDL_Surface *ghost = SDL_ConvertSurface(image, gScreen->format, SDL_SWSURFACE);
    if (!ghost) {
        puts("Could not make a building's construction image");
        return nullptr;
    }
    // The copy keeps the image's colour key, though its flags may not say so; set again, they
    // do, and the blend takes its fast way.
    const SDL_PixelFormat *from = image->format, *to = ghost->format;
    if ((image->flags & SDL_SRCCOLORKEY) && from->BytesPerPixel == to->BytesPerPixel && from->Rmask == to->Rmask &&
        from->Gmask == to->Gmask && from->Bmask == to->Bmask && from->Amask == to->Amask)
        SDL_SetColorKey(ghost, SDL_SRCCOLORKEY | SDL_RLEACCEL, from->colorkey);
    SDL_SetAlpha(ghost, SDL_SRCALPHA | SDL_RLEACCEL, GHOST_ALPHA);
    prepareBlend(ghost, gScreen);
    return ghost;
}

}  // namespace

void prepareConstructionImages() {
    if (!gScreen) return;
    const SDL_PixelFormat *format = gScreen->format;
    SDL_Surface *sample = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, format->BitsPerPixel, format->Rmask,
                                               format->Gmask, format->Bmask, format->Amask);
    if (!sample) return;
    SDL_SetColorKey(sample, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(sample->format, 255, 0, 255));
    SDL_SetAlpha(sample, SDL_SRCALPHA | SDL_RLEACCEL, GHOST_ALPHA);
    prepareBlend(sample, gScreen);
    SDL_FreeSurface(sample);
}

namespace {

void showPurchaseText(int price) {
    char text[16];
    snprintf(text, sizeof text, "%d", -price);
    int y = (gCreditBarImage ? gCreditBarImage->h : 0) + 5;
    addFloatingText(PURCHASE_TEXT_X, y, text, PURCHASE_TEXT_MS, &gColorBrightGreen, FONT_ARIAL_11);
}

int tileCentreX(const Tile *tile) { return tile ? tile->centreX : 0; }
int tileCentreY(const Tile *tile) { return tile ? tile->centreY : 0; }

// The base goes back to free, counts and links are undone, and the explosion starts.
void retireBuilding(Building *building) {
    Tile *base = building->baseTile;
    if (base) {
        base->collision = COLLISION_BASE;
        base->baseOwner = TEAM_NONE;
    }
    Team *owner = validTeam(building->team) ? &gTeams[building->team] : nullptr;
    if (building->type == BUILDING_CITADEL) {
        if (owner) owner->citadels -= 1;
        spawnExplosion(tileCentreX(base), tileCentreY(base), CITADEL_EXPLOSION_BURSTS, CITADEL_EXPLOSION_DELAY_MS);
        // The buildings standing on the bases stay; only the link goes.
        for (int i = 0; i < building->linkedBaseCount && i < CITADEL_LINKS; i++)
            if (building->linkedBases[i]) building->linkedBases[i]->linkedCitadelTeam = TEAM_NONE;
    } else {
        spawnExplosion(tileCentreX(base), tileCentreY(base), BUILDING_EXPLOSION_BURSTS, BUILDING_EXPLOSION_DELAY_MS);
        if (owner && validType(building->type)) typeCount(owner, building->type) -= 1;
    }
}

void freeBuildingRecord(Building *building) {
    if (building->ghost) SDL_FreeSurface(building->ghost);
    free(building);
}

// The health fill's length in px: 0 to the full bar, also for a dying building or a max health
// of 0.
int healthBarFill(int health, int maxHealth) {
    float fill = (float)health / (float)maxHealth * (float)HEALTH_BAR_LENGTH;
    if (!(fill > 0.0f)) return 0;  // also NaN
    if (fill > (float)HEALTH_BAR_LENGTH) return HEALTH_BAR_LENGTH;
    return (int)fill;
}

void drawHealthBar(const Building *building) {
    int x0 = building->rect.x - gCamera.x - building->rect.w / 2;
    int y0 = building->rect.y - gCamera.y;
    drawLine(x0, y0 - HEALTH_BAR_BACK_RAISE, x0 + HEALTH_BAR_LENGTH, y0 - HEALTH_BAR_FILL_RAISE, HEALTH_BAR_BACK_BRUSH,
             0, &gColorBlack, gScreen);
    int fill = healthBarFill(building->health, building->maxHealth);
    drawLine(x0, y0 - HEALTH_BAR_FILL_RAISE, x0 + fill, y0 - HEALTH_BAR_FILL_RAISE, 1, 0, &gColorBrightGreen, gScreen);
}

void drawBuildMenu(int selected) {
    const Building *templates = gBuildingTemplates;
    SDL_Surface *image = templates[selected].image;
    gBuildMenuSrcRect.x = 0;
    gBuildMenuSrcRect.y = (Sint16)((image ? image->h : BUILD_PICTURE_SIZE) - BUILD_PICTURE_SIZE);
    blitAt(0, BUILD_BAR_Y, gBuildBarImage, gScreen, nullptr);
    blitAt(BUILD_SELECTED_X, BUILD_PICTURE_Y, image, gScreen, &gBuildMenuSrcRect);
    // One source rectangle for all three pictures, sized by the selected image.
    if (selected != LAST_BUYABLE)
        blitAt(BUILD_NEXT_X, BUILD_PICTURE_Y, templates[selected + 1].image, gScreen, &gBuildMenuSrcRect);
    if (selected != FIRST_BUYABLE)
        blitAt(BUILD_PREVIOUS_X, BUILD_PICTURE_Y, templates[selected - 1].image, gScreen, &gBuildMenuSrcRect);
    drawTextf("%s:", nullptr, nullptr, templates[selected].name, BUILD_TEXT_X, BUILD_NAME_Y, gScreen, &gColorBlack,
              FONT_ARIAL_11);
    drawTextf("%d", &templates[selected].price, nullptr, nullptr, BUILD_TEXT_X, BUILD_PRICE_Y, gScreen, &gColorBlack,
              FONT_ARIAL_11);
    presentScreen();
}

// Blocks until B (buying the selected type on the base) or X closes the menu.
void runBuildMenu(Tile *base) {
    int selected = FIRST_BUYABLE;
    int dirty = 1;
    for (;;) {
        if (dirty) {
            drawBuildMenu(selected);
            dirty = 0;
        }
        if (!consolePollMenuEvent(&gEvent) || gEvent.type != SDL_JOYBUTTONDOWN) continue;
        switch (gEvent.jbutton.button) {
        case BUTTON_LEFT:
            selected = selected == FIRST_BUYABLE ? LAST_BUYABLE : selected - 1;
            dirty = 1;
            break;
        case BUTTON_RIGHT:
            selected = selected == LAST_BUYABLE ? FIRST_BUYABLE : selected + 1;
            dirty = 1;
            break;
        case BUTTON_B:
            // Too few credits close the menu all the same, silently.
            buyBuilding(selected, TEAM_PLAYER, base);
            return;
        case BUTTON_X: return;
        default: break;
        }
    }
}

// The base action proper; the caller accounts for the time spent.
int takeBaseAction() {
    gBuildMenuSrcRect.w = gBuildMenuSrcRect.h = BUILD_PICTURE_SIZE;
    Tile *tile = gPlayer ? gPlayer->tileUnder : nullptr;
    if (!tile) return 1;
    if (tile->kind == TILE_HOME_BASE) {
        if (tile->baseOwner != TEAM_NONE) return 1;
        // Too few credits: nothing happens, and the action still counts as taken.
        buyBuilding(BUILDING_CITADEL, TEAM_PLAYER, tile);
        return 0;
    }
    if (tile->kind != TILE_BUILDING_BASE || tile->baseOwner != TEAM_NONE || tile->linkedCitadelTeam != TEAM_PLAYER)
        return 1;
    runBuildMenu(tile);
    showHudBars();
    return 0;
}

}  // namespace

void initCitadelTemplate(Building *building) { initTemplate(building, BUILDING_CITADEL); }
void initPowerStationTemplate(Building *building) { initTemplate(building, BUILDING_POWER_STATION); }
void initTankBuildingTemplate(Building *building) { initTemplate(building, BUILDING_TANK); }
void initInfantryBuildingTemplate(Building *building) { initTemplate(building, BUILDING_INFANTRY); }
void initAircraftBuildingTemplate(Building *building) { initTemplate(building, BUILDING_AIRCRAFT); }

int buyBuilding(int type, int team, Tile *baseTile) {
    if (!validType(type) || !validTeam(team) || !baseTile) return 1;
    Team *buyer = &gTeams[team];
    int price = gBuildingTemplates[type].price;
    if ((Uint32)buyer->credits < (Uint32)price) return 1;

    // Made before anything is charged, so a failure costs nothing.
    Building *building = static_cast<Building *>(calloc(1, sizeof(Building)));
    if (!building) {
        puts("Could not allocate a building");
        return 1;
    }
    initBuilding(building, type, team, baseTile);

    buyer->credits -= price;
    if (team == TEAM_PLAYER) showPurchaseText(price);
    Building **link = &gBuildings;
    while (*link) link = &(*link)->next;
    *link = building;
    typeCount(buyer, type) += 1;
    return 0;
}

void initBuilding(Building *building, int type, int team, Tile *baseTile) {
    building->behaviour.waypoints = nullptr;
    initBehaviour(&building->behaviour);
    building->team = team;
    building->family = baseTile->family;
    applyKind(building, type, team);
    building->type = type;
    if (type == BUILDING_CITADEL) linkFamilyBases(building);
    building->buildTime = BUILD_TIME_MS;
    building->createdAt = building->healthBarTime = gGameTime;
    building->healthBarMs = 0;
    building->dyingCountdown = 0;
    building->operational = 0;
    building->layer = BUILDING_LAYER;
    baseTile->baseOwner = team;
    placeOnBase(building, baseTile);
    building->baseTile = baseTile;
    building->ghost = makeGhost(building->image);
    building->next = nullptr;
}

int Building::checkDestroyed() {
    if (dyingCountdown != 0) return 1;
    if (health <= 0) {
        dyingCountdown = 2;
        return 1;
    }
    return 0;
}

int Building::draw() {
    // Construction finishes even out of view; a unit parked on the base holds it back.
    if (!operational && (Uint32)(gGameTime - createdAt) > buildTime && baseTile && baseTile->overlapCount == 0) {
        operational = 1;
        baseTile->collision = COLLISION_SOLID;
    }
    if (rectsDisjoint(&rect, &gCamera)) return 0;
    blitAt((Sint16)(rect.x - gCamera.x), (Sint16)(rect.y - gCamera.y), operational ? image : ghost, gScreen, nullptr);
    if (healthBarMs > 0) {
        Uint32 elapsed = gGameTime - healthBarTime;
        healthBarMs = elapsed >= (Uint32)healthBarMs ? 0 : healthBarMs - (int)elapsed;
        healthBarTime = gGameTime;
        drawHealthBar(this);
    }
    return 0;
}

void purgeDestroyedBuildings(Building **head) {
    for (Building **link = head; *link;) {
        Building *building = *link;
        if (building->dyingCountdown != 1) {
            if (building->dyingCountdown > 1) building->dyingCountdown -= 1;
            link = &building->next;
            continue;
        }
        retireBuilding(building);
        forgetBuilding(building);
        *link = building->next;
        freeBuildingRecord(building);
    }
}

void freeBuildings(Building **head) {
    for (Building *building = *head; building;) {
        Building *next = building->next;
        freeBuildingRecord(building);
        building = next;
    }
    *head = nullptr;
}

Building *findNearestBuilding(const SDL_Rect *rect, int type) {
    Building *nearest = nullptr;
    long long best = 0;
    for (Building *building = gBuildings; building; building = building->next) {
        if (!building->operational || building->health <= 0) continue;
        if (type != -1 && building->type != type) continue;
        long long dx = rect->x - building->rect.x;
        long long dy = rect->y - building->rect.y;
        long long d2 = dx * dx + dy * dy;
        if (d2 >= NEAREST_BUILDING_RANGE_SQ) continue;
        if (!nearest || d2 < best) {
            nearest = building;
            best = d2;
        }
    }
    return nearest;
}

int handleBaseAction() {
    // The time spent here, above all in the build menu, is no game time.
    Uint32 start = tickCount();
    int result = takeBaseAction();
    gPausedTime += tickCount() - start;
    return result;
}
