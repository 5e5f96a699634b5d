// What the game asks of the device: its language, the screen requests and quitting.
// On a desktop the screen requests are recorded and the back end may honour them.
#pragma once
#include <string>

struct Device {
    std::string systemLanguage = "en-US";  // locale text, e.g. "ko-KR"
    int sleepTimeout = 0;                  // -1: never dim
    int requestedWidth = 0, requestedHeight = 0;
    bool requestedFullScreen = false;
    bool quitRequested = false;
    std::string sceneToLoad;  // a fade asked for the game to start again

    void SetResolution(int width, int height, bool fullScreen) {
        requestedWidth = width;
        requestedHeight = height;
        requestedFullScreen = fullScreen;
    }
    void Quit() { quitRequested = true; }
};
