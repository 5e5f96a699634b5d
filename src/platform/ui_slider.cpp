/*
 * Turns pointer positions and set values into a clamped whole number, redraws fill and handle,
 * then tells listeners; committed_ remembers the last settled value, so a drag reports many
 * changes but commits once, on Release.
 */
#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/ui.h"

Slider* Slider::focused_ = nullptr;

// Listeners and held are not copied either: they start empty and false.
Slider::Slider(const Slider& other)
    : Cloneable<Slider>(other),
      value(other.value),
      maxValue(other.maxValue),
      keyStep(other.keyStep),
      fill(other.fill),
      handle(other.handle),
      committed_(other.committed_) {}

Slider::~Slider() {
    if (focused_ == this) focused_ = nullptr;
}

float Slider::TrackWidth() const {
    const RectTransform* r = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
    return r ? r->sizeDelta.x : 0.f;
}

void Slider::Show() {
    const float share = maxValue > 0 ? static_cast<float>(value) / static_cast<float>(maxValue) : 0.f;
    if (fill) fill->fillAmount = share;
    if (handle) handle->anchoredPosition.x = share * TrackWidth();
}

void Slider::SetValue(int v, bool notify) {
    // The inner max keeps the bounds in order, as clamp requires, when maxValue is negative.
    v = std::clamp(v, 0, std::max(0, maxValue));
    const bool changed = v != value;
    value = v;
    Show();
    if (!notify) {
        committed_ = value;
        return;
    }
    if (changed)
        for (auto& f : onValueChanged) f(value);
    if (!held) Commit();
}

void Slider::Release() {
    held = false;
    Commit();
}

void Slider::Commit() {
    if (value == committed_) return;
    // Stored before the calls, so a listener that sets the same value again causes no second
    // commit.
    committed_ = value;
    for (auto& f : onValueCommitted) f(value);
}

void Slider::SetFromPointer(float x, float left, float right) {
    if (!(right > left)) return;
    const float share = std::clamp((x - left) / (right - left), 0.f, 1.f);
    // On a track from 100 to 500 with maxValue 100, x = 300 gives share 0.5 and value 50.
    SetValue(static_cast<int>(std::lround(share * static_cast<float>(maxValue))));
}
