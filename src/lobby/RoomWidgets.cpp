/*
 * Free functions with no state of their own, which look up captions, write to widgets, place them
 * on the canvas, play a banner and start sounds. Language and sound come from manager singletons;
 * without them captions are empty and sounds are skipped.
 */
#include "lobby/RoomWidgets.h"

#include "core/TranslationSystem_Manager.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"

namespace RoomWidgets {

const TranslationSystem_Manager* T() { return TranslationSystem_Manager::Instance; }
int Lang() { return T() ? T()->languageTypeID : 0; }

std::string Caption(std::string_view key) {
    const Texts* t = T() ? T()->FindCaption(key) : nullptr;
    return t ? PickText(*t, Lang()) : std::string();
}

void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

void SetSprite(Image* image, std::string_view sprite, bool native) {
    if (!image) return;
    image->sprite = std::string(sprite);
    image->nativeSize = native;
}

void SetColor(Image* image, Color color) {
    if (image) image->color = color;
}
void SetColor(Text* text, Color color) {
    if (text) text->color = color;
}

Vector2 CanvasPoint(const SceneObject* object) {
    Vector2 pivot, scale;
    if (!object || !CanvasPlacementOf(*object, pivot, scale)) return {};
    return pivot;
}

void MoveToCanvasPoint(SceneObject* object, Vector2 point) {
    if (!object) return;
    Vector2 now = CanvasPoint(object);
    // The parent's scale maps local offsets to canvas pixels.
    Vector2 parentScale{1, 1}, ignored;
    if (object->parent()) CanvasPlacementOf(*object->parent(), ignored, parentScale);
    // Dividing by the parent's scale turns canvas pixels into a local offset: at scale 0.5, a move
    // of 100 pixels takes 200 local units. A scale of 0.0001 or less counts as 1, which avoids
    // dividing by nearly zero.
    float sx = parentScale.x > 1e-4f ? parentScale.x : 1, sy = parentScale.y > 1e-4f ? parentScale.y : 1;
    Vector3 lp = object->transform().localPosition();
    object->transform().SetLocalPosition({lp.x + (point.x - now.x) / sx, lp.y + (point.y - now.y) / sy, lp.z});
}

void PlayBanner(Text* banner, std::function<void()> done) {
    // Without a banner `done` still runs, at once, so a caller waiting for it is not left hanging.
    if (!banner) {
        if (done) done();
        return;
    }
    SceneObject* o = banner->gameObject();
    // A punch still running is stopped and the scale put back to 1, so a repeated call starts from
    // full size.
    KillTweensOf(o);
    o->transform().SetLocalScale({1, 1, 1});
    o->SetActive(true);
    // The punch stays inside the banner's own room; the 0.5 s is what locks the buttons.
    DOPunchScale(o->transform(), {0.5f, 0.5f, 0.5f}, 0.5f, 10, 0.5f).OnComplete([o, done] {
        o->SetActive(false);
        o->transform().SetLocalScale({1, 1, 1});
        if (done) done();
    });
}

void PlaySfx(SoundType sound) {
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(sound);
}

}  // namespace RoomWidgets
