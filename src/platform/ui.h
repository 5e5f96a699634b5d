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
