// What the game asks of the device: its language, the screen requests and quitting.
// On a desktop the screen requests are recorded and the back end may honour them.
#pragma once
#include <functional>
#include <string>

struct Device {
    std::string systemLanguage = "en-US";  // locale text, e.g. "ko-KR"
    int sleepTimeout = 0;                  // -1: never dim
    int requestedWidth = 0, requestedHeight = 0;
    bool requestedFullScreen = false;
    bool quitRequested = false;
    std::string sceneToLoad;  // a fade asked for the game to start again
    // The window lost the focus (a phone app sent to the background) until it gets it back. The
    // back end reports it through SetFocusLost; the game reads the flag or sets the callback to pause.
    bool focusLost = false;
    std::function<void(bool lost)> onFocusChanged;
    // Game frames the back end runs for each frame it shows (2 runs the game at double speed
    // with frames of the same length, so a faster battle plays exactly as a slower one).
    int framesPerShown = 1;

    void SetResolution(int width, int height, bool fullScreen) {
        requestedWidth = width;
        requestedHeight = height;
        requestedFullScreen = fullScreen;
    }
    void Quit() { quitRequested = true; }
    void SetFocusLost(bool lost) {
        if (lost == focusLost) return;
        focusLost = lost;
        if (onFocusChanged) onFocusChanged(lost);
    }
};
