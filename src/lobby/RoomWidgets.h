// Small helpers the lobby rooms share: captions of the run's language, widget writes that
// tolerate a missing widget, canvas positions of widgets, the level-up banner and button sounds.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "data/Enums.h"
#include "platform/math.h"

class Image;
class SceneObject;
class Text;
class TranslationSystem_Manager;

namespace RoomWidgets {

const TranslationSystem_Manager* T();
int Lang();
// A caption of the run's language by its key in captions.json; "" when unknown.
std::string Caption(std::string_view key);

void SetText(Text* text, const std::string& value);
void SetSprite(Image* image, std::string_view sprite, bool native = false);
void SetColor(Image* image, Color color);
void SetColor(Text* text, Color color);
constexpr Color Grey(float v) { return {v, v, v, 1}; }

// A widget's pivot on the canvas (pixels, origin bottom left); {0, 0} outside the canvas.
Vector2 CanvasPoint(const SceneObject* object);
// Moves a widget (through its local position) so that its pivot lies on that canvas point.
void MoveToCanvasPoint(SceneObject* object, Vector2 point);

// The level-up banner: shown, punched for 0.5 s, then hidden, when `done` is called.
void PlayBanner(Text* banner, std::function<void()> done);
void PlaySfx(SoundType sound);

}  // namespace RoomWidgets
