/*
 * Runs two one-second fades that share one tween: fadeOut takes a black image to transparent, then
 * switches the object off and slows game time to a fifth; fadeIn takes a clear image to opaque,
 * then restores normal time and requests the scene it was given. Starting either one kills the
 * other first, so its completion step cannot fire late.
 */
#include "core/FadeIn.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

void FadeIn::fadeOut() {
    fadeTween.Kill();
    image = gameObject()->GetComponent<Image>();
    if (!image) return;
    Image* img = image;
    img->color = Color::Black();
    fadeTween = TweenAlpha([img] { return img->color; }, [img](Color c) { img->color = c; }, 0.f, 1.f, gameObject())
                    .SetUpdate(true)
                    .OnComplete([this] { fadeOutover(); });
}

void FadeIn::fadeOutover() {
    gameObject()->SetActive(false);
    Time::SetTimeScale(0.2f);
}

void FadeIn::fadeIn(const std::string& Cname) {
    fadeTween.Kill();
    cScene = Cname;
    image = gameObject()->GetComponent<Image>();
    if (!image) return;
    Image* img = image;
    img->color = Color::Clear();
    fadeTween = TweenAlpha([img] { return img->color; }, [img](Color c) { img->color = c; }, 1.f, 1.f, gameObject())
                    .SetUpdate(true)
                    .OnComplete([this] { fadeInover(); });
}

// Without a scene name the method stops before touching the time scale, and the image stays
// opaque.
void FadeIn::fadeInover() {
    if (cScene.empty()) return;
    Time::SetTimeScale(1);
    // One scene holds the whole game: loading a scene by name asks the app to start it again.
    Engine::Current().device().sceneToLoad = cScene;
}
