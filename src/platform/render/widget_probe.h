// Canvas widgets found by their path in the scene, the way scripts and tests name them:
// "Canvas/BattleUI/Pause" is the root "Canvas", its child "BattleUI", and that one's child "Pause".
// A probe says whether a widget is there, whether a player sees it (laid out on the canvas, every
// parent active, some of it on screen), where it is and what it reads; when it is not there or not
// shown, `why` says in a few words what stands in the way.
#pragma once
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/render/canvas_layout.h"

class Button;
class Scene;
class SceneObject;

// "Canvas/BattleUI/Pause" for that object.
std::string ObjectPath(const SceneObject& object);

struct WidgetProbe {
    SceneObject* object = nullptr;  // null: nothing at that path
    bool shown = false;
    CanvasRect bounds;              // canvas pixels (origin bottom left), axis-aligned
    Vector2 centre;
    Button* button = nullptr;       // the button a press at the widget goes to, if any
    bool interactable = false;      // that button takes presses now
    std::string text;               // its own text, else its shown descendants' texts joined by " / "
    std::string why;                // not there or not shown: the reason
};

// `layout` must be built from `scene` in the state to look at.
WidgetProbe ProbeWidget(const Scene& scene, const CanvasLayout& layout, std::string_view path);

// The object of the topmost raycast target under a canvas point, or null: what a press there lands on.
SceneObject* ObjectUnder(const CanvasLayout& layout, Vector2 canvasPoint);
