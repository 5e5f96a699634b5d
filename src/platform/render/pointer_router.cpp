#include "platform/render/pointer_router.h"

#include <optional>

#include "platform/engine.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/widget_probe.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"

PointerRouter* PointerRouter::Install(Engine& engine, RenderAssets* assets) {
    PointerRouter* r = engine.scene().Create("EventSystem")->AddComponent<PointerRouter>();
    r->assets = assets;
    return r;
}

void PointerRouter::Layout() {
    Engine& engine = Engine::Current();
    RenderAssets* a = assets;
    if (!a)
        if (SceneRenderer* sr = engine.FindSystem<SceneRenderer>()) a = sr->assets();
    layout_.Build(engine.scene(), a);
}

// The pressed button, if it is still on an active object of the canvas (its object may have
// been hidden or destroyed by what the press started).
Button* PointerRouter::StillThere() {
    if (!pressed_) return nullptr;
    for (const UiNode& n : layout_.nodes())
        if (n.handler == pressed_ && n.object->id() == pressedObject_) return pressed_;
    return nullptr;
}

void PointerRouter::Down(Vector2 at) {
    Layout();
    pressed_ = layout_.HitButton(at);
    pressedObject_ = 0;
    dragging_ = false;
    downAt_ = lastAt_ = at;
    slider_ = nullptr;
    if (pressed_ && !GameInputOpen() && !pressed_->pauseControl) pressed_ = nullptr;  // paused: swallowed
    if (!pressed_) return;
    SceneObject* owner = nullptr;
    // The handler may be an ancestor's; remember the object that carries it.
    for (const UiNode& n : layout_.nodes())
        if (n.handler == pressed_ && n.object->GetComponent<Button>() == pressed_) {
            pressedObject_ = n.object->id();
            owner = n.object;
            if (Slider* s = owner->GetComponent<Slider>(); s && pressed_->interactable && s->isActiveAndEnabled()) {
                sliderLeft_ = n.toCanvas.Apply({n.rect.x, n.rect.y}).x;
                sliderRight_ = n.toCanvas.Apply({n.rect.x + n.rect.width, n.rect.y}).x;
                slider_ = s;
            }
            break;
        }
    pressedPath_ = owner ? ObjectPath(*owner) : std::string();
    if (pressed_->interactable && pressed_->isActiveAndEnabled() && owner) {
        ++record_.presses;
        record_.lastPressed = pressedPath_;
    }
    pressed_->Press();
    if (slider_) {
        slider_->held = true;
        slider_->Focus();
        slider_->SetFromPointer(at.x, sliderLeft_, sliderRight_);  // a tap jumps to the point
    }
}

void PointerRouter::Move(Vector2 at) {
    if (!pressed_ || at == lastAt_) return;
    lastAt_ = at;
    if (slider_) {
        Layout();
        if (StillThere()) slider_->SetFromPointer(at.x, sliderLeft_, sliderRight_);
        return;
    }
    if (!dragging_) {
        Vector2 d = at - downAt_;
        if (!pressed_->Draggable() || d.x * d.x + d.y * d.y < kDragStart * kDragStart) return;
        Layout();
        if (!StillThere()) return;
        dragging_ = true;
        pressed_->DragBegin();
    }
    if (pressed_) pressed_->Drag();
}

void PointerRouter::Up(Vector2 at) {
    Layout();
    Button* b = StillThere();
    if (b && slider_) slider_->SetFromPointer(at.x, sliderLeft_, sliderRight_);
    if (slider_) slider_->Release();
    slider_ = nullptr;
    pressed_ = nullptr;
    bool dragged = dragging_;
    dragging_ = false;
    if (!b) return;
    if (b->interactable && b->isActiveAndEnabled()) {
        ++record_.releases;
        record_.lastReleased = pressedPath_;
    }
    if (dragged) {
        b->DragEnd();
        b->Release();
        return;
    }
    // A finger lifted during a pause still ends its press (a held move button stops the walk),
    // but clicks nothing unless the button is a pause control.
    b->Release();
    if (!GameInputOpen() && !b->pauseControl) return;
    Layout();  // the release may have changed the canvas
    if (layout_.HitButton(at) == b) {
        for (const UiNode& n : layout_.nodes())
            if (n.handler == b && n.object->id() == pressedObject_) {
                if (b->interactable && b->isActiveAndEnabled()) {
                    ++record_.clicks;
                    record_.lastClicked = ObjectPath(*n.object);
                }
                b->Click();
                break;
            }
    }
}

// The focused slider steps with the arrow keys while a player can see and reach it.
void PointerRouter::Keys() {
    Slider* s = Slider::Focused();
    if (!s || !s->isActiveAndEnabled() || !s->gameObject()->activeInHierarchy()) return;
    const Input& in = Engine::Current().input();
    const Button* b = s->gameObject()->GetComponent<Button>();
    if (!b || !b->interactable || (!GameInputOpen() && !b->pauseControl)) return;
    if (in.GetKeyDown(KeyCode::Left)) s->SetValue(s->value - s->keyStep);
    if (in.GetKeyDown(KeyCode::Right)) s->SetValue(s->value + s->keyStep);
}

void PointerRouter::Update() {
    Keys();
    const Input& in = Engine::Current().input();
    bool down = in.pointerDownThisFrame(), up = in.pointerUpThisFrame();
    Vector2 at = in.pointerPosition();
    if (!down && !up) {
        if (in.pointerHeld()) Move(at);
        return;
    }
    // One tap is one player action: a purchase that pays and then hands over the goods, or a
    // food eaten from the inventory, must never be half on disk when the game is killed.
    std::optional<SettingsStore::Transaction> action;
    if (store) action.emplace(*store);
    if (down && up) {
        // Both in one frame: still held means the old press ended first, then a new one began.
        if (in.pointerHeld()) {
            Up(at);
            Down(at);
        } else {
            Down(at);
            Up(at);
        }
    } else if (down) {
        Down(at);
    } else {
        Move(at);
        Up(at);
    }
    if (action) action->Commit();
}
