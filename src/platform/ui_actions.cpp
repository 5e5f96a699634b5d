/*
 * Links buttons to code by their action text: BindAction walks the tree, adds click handlers and
 * marks the buttons it reached, and UnboundActions, run after the binds, lists the actions left
 * unmarked.
 */
#include "platform/ui_actions.h"

#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {

template <class F>
void ForEachButton(const SceneObject* o, F&& f) {
    if (Button* b = o->GetComponent<Button>()) f(*b);
    for (int i = 0; i < o->childCount(); ++i) ForEachButton(o->GetChild(i), f);
}

// With no colon, find gives npos and substr keeps the whole text.
std::string_view NameOf(std::string_view action) { return action.substr(0, action.find(':')); }

}  // namespace

int BindAction(SceneObject* root, std::string_view name, std::function<void(std::string_view)> call) {
    int n = 0;
    if (!root) return 0;
    ForEachButton(root, [&](Button& b) {
        if (b.action.empty() || NameOf(b.action) != name) return;
        std::size_t colon = b.action.find(':');
        std::string argument = colon == std::string::npos ? std::string() : b.action.substr(colon + 1);
        // The handler owns its copy of the argument; the view handed to call points into that
        // copy.
        b.onClick.push_back([call, argument] { call(argument); });
        b.actionBound = true;
        ++n;
    });
    return n;
}

int BindAction(SceneObject* root, std::string_view name, std::function<void()> call) {
    // The wrapper takes a string_view, so this picks the other overload and does not recurse.
    return BindAction(root, name, [call = std::move(call)](std::string_view) { call(); });
}

std::vector<std::string> UnboundActions(const SceneObject* root) {
    std::vector<std::string> out;
    if (!root) return out;
    ForEachButton(root, [&](Button& b) {
        if (!b.action.empty() && !b.actionBound) out.push_back(b.action);
    });
    return out;
}
