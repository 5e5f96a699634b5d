// Screen fade on a full-screen image, in real time so that it runs while the game is paused.
// Bound to scene events in authored data; no game code calls it.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/tween.h"

class Image;

class FadeIn : public Cloneable<FadeIn> {
public:
    Image* image = nullptr;
    std::string cScene;
    Tween fadeTween;

    void fadeOut();
    void fadeIn(const std::string& Cname);

private:
    void fadeOutover();
    void fadeInover();
};
