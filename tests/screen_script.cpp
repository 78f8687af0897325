// The scripted input of the screen tests: the test program's SDL_PollEvent hands the media
// layer's own events first and then, while a script runs, its steps one at a time.
#include "screen_script.h"

#include <dlfcn.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "shell/startup.h"

namespace {

enum StepKind {
    STEP_EVENT,
    STEP_SHOT,
    STEP_CALL,
    STEP_GAP,
};

struct Step {
    StepKind kind;
    Uint8 type;  // of an event
    int button;
    std::string name;  // of a picture
    std::function<void()> call;
};

// Polls that find nothing once the script is used up before the game is taken to be stuck.
const int STUCK_POLLS = 100000;
// Fed in turn to a stuck game: leaves screens, closes messages and dialogs, ends name entry.
const int UNWIND_BUTTONS[] = {BUTTON_X, BUTTON_B, BUTTON_START};

struct Script {
    bool running = false;
    std::deque<Step> steps;
    std::map<std::string, SDL_Surface *> pictures;
    int idlePolls = 0;
    bool stuck = false;
    int unwindStep = 0;
};

Script &script() {
    static Script instance;
    return instance;
}

void addStep(const Step &step) {
    script().steps.push_back(step);
    script().idlePolls = 0;
}

void fill(SDL_Event *event, Uint8 type, int button) {
    *event = SDL_Event();
    event->type = type;
    event->jbutton.type = type;
    event->jbutton.which = 0;
    event->jbutton.button = (Uint8)button;
    event->jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}

void takePicture(const std::string &name) {
    Script &s = script();
    if (s.pictures.count(name)) SDL_FreeSurface(s.pictures[name]);
    s.pictures[name] = SDL_ConvertSurface(gScreen, gScreen->format, 0);
    const char *dir = getenv("TOLLMARSH_SCREENSHOT_DIR");
    if (dir && *dir) SDL_SaveBMP(gScreen, (std::string(dir) + "/" + name + ".bmp").c_str());
}

int unwind(SDL_Event *event) {
    Script &s = script();
    if (++s.idlePolls < STUCK_POLLS) return 0;
    if (!s.stuck) ADD_FAILURE() << "the game still waits for input after the script ended";
    s.stuck = true;
    // Press and release each unwinding button in turn.
    int button = UNWIND_BUTTONS[(s.unwindStep / 2) % (sizeof UNWIND_BUTTONS / sizeof UNWIND_BUTTONS[0])];
    fill(event, s.unwindStep % 2 == 0 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
    s.unwindStep++;
    return 1;
}

int feed(SDL_Event *event) {
    Script &s = script();
    while (!s.steps.empty() && s.steps.front().kind != STEP_EVENT) {
        Step step = s.steps.front();
        s.steps.pop_front();
        if (step.kind == STEP_GAP) return 0;
        if (step.kind == STEP_SHOT) takePicture(step.name);
        else step.call();
    }
    if (s.steps.empty()) return unwind(event);
    fill(event, s.steps.front().type, s.steps.front().button);
    s.steps.pop_front();
    return 1;
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event *event) {
    using PollFunction = int (*)(SDL_Event *);
    static PollFunction mediaPoll = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (mediaPoll(event)) return 1;
    if (!event || !script().running) return 0;
    return feed(event);
}

void scriptPress(int button) { addStep({STEP_EVENT, SDL_JOYBUTTONDOWN, button, "", nullptr}); }
void scriptRelease(int button) { addStep({STEP_EVENT, SDL_JOYBUTTONUP, button, "", nullptr}); }

void scriptTap(int button) {
    scriptPress(button);
    scriptRelease(button);
}

void scriptTaps(const std::vector<int> &buttons) {
    for (int button : buttons) scriptTap(button);
}

void scriptGap() { addStep({STEP_GAP, 0, 0, "", nullptr}); }

void scriptShot(const std::string &name) { addStep({STEP_SHOT, 0, 0, name, nullptr}); }

void scriptCall(std::function<void()> call) { addStep({STEP_CALL, 0, 0, "", std::move(call)}); }

SDL_Surface *scriptPicture(const std::string &name) {
    auto found = script().pictures.find(name);
    return found == script().pictures.end() ? nullptr : found->second;
}

int scriptStepsLeft() {
    int left = 0;
    for (const Step &step : script().steps) left += step.kind != STEP_EVENT || step.type == SDL_JOYBUTTONDOWN;
    return left;
}

void scriptStart() {
    scriptStop();
    script().running = true;
}

void scriptStop() {
    Script &s = script();
    for (auto &entry : s.pictures) SDL_FreeSurface(entry.second);
    s = Script();
}
