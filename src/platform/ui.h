// Canvas widgets as plain behaviours: the game sets their fields, a renderer draws them and the
// input layer presses buttons. Headless, tests read the same fields a player would see.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

// Placement on the 1920 x 1080 reference canvas, relative to the parent rectangle.
class RectTransform : public Cloneable<RectTransform> {
public:
    bool UsesFrameHooks() const override { return false; }
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};  // size offset beyond the anchors' span
};

class Text : public Cloneable<Text> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::string text;
    Color color = Color::White();
    int fontSize = 40;
    enum class Align { Left, Center, Right } alignment = Align::Center;
    // Text never leaves its box: too wide or too tall at fontSize, it shrinks step by step down to
    // minFontSize (0: three quarters of fontSize), wrapping at spaces, and only then breaks words.
    int minFontSize = 0;
    // A ring of this many pixels around every letter, for text over busy or light pictures.
    float outline = 0;
    Color outlineColor{0.169f, 0.106f, 0.071f, 1};  // the art's dark brown
    std::string captionKey;  // the caption it shows, filled in the run's language; "" = set by code

    // The player's text size, a scale on every text's fontSize. The fit rule still holds: a
    // scaled text shrinks back (down to its own minFontSize) and wraps before it leaves its box.
    static inline float sizeScale = 1;
    int ScaledFontSize() const { return fontSize > 0 ? static_cast<int>(static_cast<float>(fontSize) * sizeScale + 0.5f) : fontSize; }
};

class Image : public Cloneable<Image> {
public:
    bool UsesFrameHooks() const override { return false; }
    std::string sprite;  // sprite name in content/sprites
    Color color = Color::White();
    float fillAmount = 1;  // 0..1, for cooldown overlays and gauges
    enum class Fill { None, Horizontal, Vertical, Radial } fill = Fill::None;
    bool nativeSize = false;
};

// Press and release come from the pointer; a click is a release over the button after a press.
// A button with drag handlers is dragged once the held pointer has moved a few pixels: it gets
// DragBegin, then Drag on every move, then DragEnd before its Release, and that release is no click.
class Button : public Cloneable<Button> {
public:
    bool UsesFrameHooks() const override { return false; }
    bool interactable = true;
    std::string action;  // authored action name ("Enter:StageSelect"), bound by the screen's owner
    bool actionBound = false;
    // While game time stands still (a pause), only buttons marked so take a press.
    bool pauseControl = false;
    // The least size of the area that takes its presses, in the widget's own pixels, centred on
    // its rectangle: a finger-sized target around a smaller picture. Zero: the rectangle itself.
    Vector2 touchSize{0, 0};
    std::vector<std::function<void()>> onClick, onPress, onRelease;
    std::vector<std::function<void()>> onDragBegin, onDrag, onDragEnd;

    bool Draggable() const { return !onDragBegin.empty() || !onDrag.empty() || !onDragEnd.empty(); }
    void DragBegin() { Fire(onDragBegin); }
    void Drag() { Fire(onDrag); }
    void DragEnd() { Fire(onDragEnd); }

    void Click() {
        if (!interactable || !isActiveAndEnabled()) return;
        for (auto& f : onClick) f();
    }
    void Press() {
        if (!interactable || !isActiveAndEnabled()) return;
        for (auto& f : onPress) f();
    }
    void Release() {
        if (!interactable || !isActiveAndEnabled()) return;
        for (auto& f : onRelease) f();
    }

private:
    void Fire(std::vector<std::function<void()>>& calls) {
        if (!interactable || !isActiveAndEnabled()) return;
        for (auto& f : calls) f();
    }
};

// A whole-number value on a horizontal track, 0..maxValue. The pointer router moves it: a press
// on the track jumps to that point and the held pointer drags it, with no threshold. The slider
// touched last has the focus, and the left and right keys step it while it is shown (during a
// pause only when its button is a pause control). It needs a Button on the same object, which
// makes it the target of presses. `fill` and `handle` are drawn to follow the value.
class Slider : public Cloneable<Slider> {
public:
    bool UsesFrameHooks() const override { return false; }
    Slider() = default;
    Slider(const Slider& other);  // a copy is never focused
    ~Slider() override;

    int value = 0;
    int maxValue = 100;
    int keyStep = 5;
    Image* fill = nullptr;            // fillAmount = value / maxValue
    RectTransform* handle = nullptr;  // anchored from the track's left end, moved along its width
    std::vector<std::function<void(int)>> onValueChanged;  // after each change of the value
    // The value the player settled on: at the end of a press (however far it dragged), or at once
    // for a change made while no pointer holds the slider (a key step). Heard once per new value.
    std::vector<std::function<void(int)>> onValueCommitted;
    bool held = false;  // a pointer holds it (set by the pointer router)

    // Clamped; listeners hear only a value that changed (and only when notify). Without notify
    // the value also counts as settled (the owner shows what it already holds).
    void SetValue(int v, bool notify = true);
    // The holding pointer let go: a value not yet settled is committed.
    void Release();
    // The value at canvas x on a track whose ends are at canvas x left and right.
    void SetFromPointer(float x, float left, float right);
    // The track's width in its own rectangle (the rect transform's size).
    float TrackWidth() const;

    void RemapReferences(const CloneMap& map) override {
        map.Remap(fill);
        map.Remap(handle);
    }

    static Slider* Focused() { return focused_; }
    void Focus() { focused_ = this; }

private:
    void Show();
    void Commit();
    int committed_ = 0;
    static Slider* focused_;
};
