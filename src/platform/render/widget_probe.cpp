/*
 * Looks up a scene path, matches the object to its node in the laid-out canvas, and reads
 * position, visibility, button and text from that node. When the scene has no live object there,
 * the path is walked again part by part to word the reason. An object without a node is explained
 * by walking up its parents instead.
 */
#include "platform/render/widget_probe.h"

#include <algorithm>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

std::string ObjectPath(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : "/") + (*it)->name();
    return path;
}

namespace {

// Why nothing lives at `path`: the deepest part that exists and what its children are called.
std::string Missing(const Scene& scene, std::string_view path) {
    std::string_view rest = path;
    std::size_t slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    const SceneObject* at = nullptr;
    for (const auto& r : scene.roots())
        if (r->name() == head && !r->destroyPending()) at = r.get();
    if (!at) return "no scene root named \"" + std::string(head) + "\"";
    std::string found(head);
    // Each turn takes one more name: for "A/B/C" the root "A" is matched above, then "B" and "C"
    // here, and after "C" no slash is left.
    while (slash != std::string_view::npos) {
        rest = rest.substr(slash + 1);
        slash = rest.find('/');
        head = rest.substr(0, slash);
        const SceneObject* next = at->FindChild(head);
        if (!next || next->destroyPending()) {
            std::string children;
            for (int i = 0; i < at->childCount() && i < 24; ++i)
                children += (children.empty() ? "" : ", ") + at->GetChild(i)->name();
            if (at->childCount() > 24) children += ", ...";
            return "no \"" + std::string(head) + "\" under " + found +
                   (children.empty() ? " (it has no children)" : " (children: " + children + ")");
        }
        found += "/" + std::string(head);
        at = next;
    }
    return "not found";
}

// All four corners are needed because the transform may rotate or flip the rectangle: one at 0,0
// sized 4 by 2, turned 90 degrees counterclockwise, gives x -2, y 0, width 2, height 4.
CanvasRect Bounds(const UiNode& n) {
    const CanvasRect& r = n.rect;
    Vector2 corners[4] = {n.toCanvas.Apply({r.x, r.y}), n.toCanvas.Apply({r.x + r.width, r.y}),
                          n.toCanvas.Apply({r.x, r.y + r.height}), n.toCanvas.Apply({r.x + r.width, r.y + r.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

WidgetProbe ProbeWidget(const Scene& scene, const CanvasLayout& layout, std::string_view path) {
    WidgetProbe p;
    SceneObject* o = scene.Find(path);
    // An object counts as gone as soon as it or a parent awaits destruction. The walk goes on
    // through `up`, so clearing `o` does not disturb it.
    for (const SceneObject* up = o; up; up = up->parent())
        if (up->destroyPending()) o = nullptr;
    if (!o) {
        p.why = Missing(scene, path);
        return p;
    }
    p.object = o;
    const std::vector<UiNode>& nodes = layout.nodes();
    auto self = std::find_if(nodes.begin(), nodes.end(), [o](const UiNode& n) { return n.object == o; });
    if (self == nodes.end()) {
        // Name the highest object that keeps it off the screen.
        const SceneObject* off = nullptr;
        // Later hits overwrite earlier ones, so with both "Canvas/A" and "Canvas/A/B" inactive the
        // one named is "Canvas/A".
        for (const SceneObject* up = o; up; up = up->parent())
            if (!up->activeSelf()) off = up;
        if (off == o) p.why = "it is inactive";
        else if (off) p.why = ObjectPath(*off) + " is inactive";
        else p.why = "it is not on the canvas";
        return p;
    }
    p.bounds = Bounds(*self);
    p.centre = {p.bounds.x + p.bounds.width / 2, p.bounds.y + p.bounds.height / 2};
    CanvasRect screen{0, 0, CanvasWidth(), kCanvasHeight};
    // The comparisons are strict, so a widget that only touches an edge is off the screen: x -50
    // with width 50 ends at 0 and fails.
    bool onScreen = p.bounds.width > 0 && p.bounds.height > 0 && p.bounds.x < screen.width &&
                    p.bounds.x + p.bounds.width > 0 && p.bounds.y < screen.height && p.bounds.y + p.bounds.height > 0;
    p.shown = onScreen;
    if (!onScreen) p.why = p.bounds.width > 0 && p.bounds.height > 0 ? "it lies off the screen" : "it has no size";
    p.button = self->handler;
    p.interactable = p.button && p.button->interactable && p.button->isActiveAndEnabled();
    if (self->text) {
        p.text = self->text->text;
    } else {
        // Stops at the first node outside the widget, so it relies on the layout listing
        // descendants directly after their ancestor. A widget with its own text component never
        // gets here, even if that text is empty.
        for (auto it = self + 1; it != nodes.end() && it->object->IsDescendantOf(o); ++it)
            if (it->text && !it->text->text.empty()) p.text += (p.text.empty() ? "" : " / ") + it->text->text;
    }
    return p;
}

SceneObject* ObjectUnder(const CanvasLayout& layout, Vector2 canvasPoint) {
    const UiNode* n = layout.HitTest(canvasPoint);
    return n ? n->object : nullptr;
}
