/*
 * Shows what happens in a battle: damage numbers, hit flashes, the stage panel, hints, dimmed
 * buttons and the hero's blinking bar. Hits arrive through a static hook on Character_Script,
 * which the enabled object claims with itself as context. A hit only fills a slot in a fixed set
 * of numbers and flashes; the per-frame update then ages, places and fades them. That update also
 * reads the battle's state to refresh the rest, and gives units small height offsets. Its clock
 * stops with the game, so a pause freezes these effects in place.
 */
#include "battle/BattleHud_Script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Battle_Manager.h"
#include "battle/CameraFeel_Script.h"
#include "battle/ChickenHouse_Script.h"
#include "characters/Player_Script.h"
#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "platform/camera.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

constexpr int kNumberSize = 40, kCriticalSize = 60;
constexpr Color kFlashTint{1, 0.25f, 0.2f, 0.55f};
constexpr Color kDimmed{0.42f, 0.42f, 0.42f, 1};
constexpr Color kLowA{0.95f, 0.2f, 0.15f, 1}, kLowB{1, 0.62f, 0.15f, 1};

// Accepts null and calls SetActive only on a change, so it can be called every frame.
void Show(SceneObject* o, bool shown) {
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// Replaces the first {0} only: "Stage {0}" with 12 gives "Stage 12". A format without the mark
// comes back unchanged.
std::string WithNumber(const std::string& format, int n) {
    std::string out = format;
    const std::size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(n));
    return out;
}

// The hook is a plain function pointer and cannot carry an object, so the HUD travels as the
// context.
void HookThunk(void* context, Character_Script& target, float damage, bool critical) {
    static_cast<BattleHud_Script*>(context)->OnHit(target, damage, critical);
}

}  // namespace

void BattleHud_Script::OnEnable() {
    Character_Script::damageHook = &HookThunk;
    Character_Script::damageHookContext = this;
}

void BattleHud_Script::OnDisable() {
    // Only the current holder clears the hook. If another HUD was enabled later, disabling this
    // one must not cut that one off.
    if (Character_Script::damageHookContext != this) return;
    Character_Script::damageHook = nullptr;
    Character_Script::damageHookContext = nullptr;
}

// A scene torn down without disabling its objects must not leave the hook pointing at it.
BattleHud_Script::~BattleHud_Script() { OnDisable(); }

// The same id gives the same offset each time, between 0 and just short of -kDepthSpread. Ids 1
// and 2 land on 479 and 959 of 1024, about 0.47 and 0.94 of the spread. The multiplication wraps
// at 32 bits, which is well defined for unsigned values.
float BattleHud_Script::DepthOffsetOf(std::uint32_t id) {
    // A scrambled id spread evenly over [0, 1): neighbours in spawn order land apart.
    std::uint32_t h = id * 2654435761u;
    // Folds high bits into the low ten, the only ones the remainder keeps.
    h ^= h >> 15;
    return -kDepthSpread * static_cast<float>(h % 1024u) / 1024.f;
}

Vector2 BattleHud_Script::WorldToCanvas(Vector3 world) const {
    if (!camera) return {};
    WorldView v = WorldView::Of(*camera);
    Vector2 c = v.ToCanvas(world);
    return c;
}

void BattleHud_Script::OnHit(Character_Script& target, float damage, bool critical) {
    // The negated test also drops NaN, along with zero and negative damage.
    if (!(damage > 0)) return;
    // The number: over the body, a little scattered so a burst of hits stays readable.
    Vector3 at = target.transform().position();
    if (SceneObject* body = target.gameObject()->Find("Pivot/Body")) at = body->transform().position();
    at.y += 0.6f;
    // Slots are used in a ring, so when all are busy the oldest number gives way and nothing is
    // allocated.
    Number& n = live_[static_cast<std::size_t>(nextNumber_)];
    const int index = nextNumber_;
    nextNumber_ = (nextNumber_ + 1) % kNumbers;
    n.at = at;
    // Neighbouring numbers of a burst take different spots, so each stays readable.
    n.at.x += 0.38f * static_cast<float>((index % 5) - 2);
    // Five columns by three rows give 15 spots before they repeat. Index 0 sits at -0.76 and 0,
    // index 7 at 0 and 0.26, index 14 at 0.76 and 0.52.
    n.at.y += 0.26f * static_cast<float>((index / 5) % 3);
    // An age of 0 or more makes the slot live; a negative one means idle.
    n.age = 0;
    n.critical = critical;
    if (Text* t = numbers[static_cast<std::size_t>(index)]) {
        t->text = std::to_string(static_cast<int>(std::lround(damage)));
        t->fontSize = critical ? kCriticalSize : kNumberSize;
        // Critical wins over the ally colour, so a critical hit on an ally shows the critical
        // colour.
        t->color = critical ? criticalNumberColor : target.groupType == GroupType::Ally ? allyHurtNumberColor : numberColor;
    }
    // The flash: the same picture again, tinted, over the body for a moment (none with reduced motion).
    const bool still = Player_Data::Instance && Player_Data::Instance->isReducedMotion;
    if (target.unitRend && !still) {
        if (SceneObject* f = target.unitRend->gameObject()->FindChild("Flash")) {
            if (SpriteRenderer* r = f->GetComponent<SpriteRenderer>()) {
                Flash* slot = nullptr;
                // Takes the first idle slot, but a slot already tied to this renderer replaces
                // that pick. Otherwise two slots could drive one renderer, and the expired one
                // would switch it off.
                for (Flash& fl : flashes_)
                    if (fl.renderer == r || (!slot && fl.left <= 0)) slot = &fl;
                // With every slot busy the hit simply gets no flash.
                if (slot) {
                    slot->renderer = r;
                    slot->body = target.unitRend;
                    slot->left = kFlashTime;
                }
            }
        }
    }
    // A heavy hit on the hero or the building, or any critical one on them, shakes the view a little.
    if (cameraFeel && (target.isHouse || target.IsHero()) && target.healthPoint_Max > 0) {
        const float share = damage / target.healthPoint_Max;
        // A hit for 4% of full health kicks with 0.64 and one for 10% reaches the cap of 1. A
        // critical hit of 1% still kicks, with 0.46.
        if (share >= 0.04f || critical) cameraFeel->Kick(std::min(1.f, 0.4f + share * 6));
    }
}

void BattleHud_Script::UpdateNumbers(float dt) {
    for (int i = 0; i < kNumbers; ++i) {
        Number& n = live_[static_cast<std::size_t>(i)];
        Text* t = numbers[static_cast<std::size_t>(i)];
        if (!t) continue;
        if (n.age < 0) {
            Show(t->gameObject(), false);
            continue;
        }
        n.age += dt;
        if (n.age >= kNumberTime) {
            n.age = -1;
            Show(t->gameObject(), false);
            continue;
        }
        const float f = n.age / kNumberTime;
        // Projected anew each frame, so the number stays over its spot in the world while the
        // camera moves.
        Vector2 c = WorldToCanvas(n.at);
        // Halfway through its time a number has covered 75% of the rise.
        c.y += kNumberRise * (1 - (1 - f) * (1 - f));  // rises fast, then slows
        if (RectTransform* r = t->gameObject()->GetComponent<RectTransform>())
            r->anchoredPosition = {c.x - CanvasWidth() * 0.5f, c.y - kCanvasHeight * 0.5f};
        // Opaque for the first 60% of its time, then fading evenly: at 80% the alpha is 0.5.
        t->color.a = f < 0.6f ? 1.f : 1.f - (f - 0.6f) / 0.4f;
        t->outlineColor.a = t->color.a;
        Show(t->gameObject(), true);
    }
}

void BattleHud_Script::UpdateFlashes(float dt) {
    for (Flash& fl : flashes_) {
        if (!fl.renderer) continue;
        if (fl.left <= 0) {
            if (fl.renderer->enabled()) fl.renderer->SetEnabled(false);
            continue;
        }
        fl.left -= dt;
        const SpriteRenderer& body = *fl.body;
        SpriteRenderer& r = *fl.renderer;
        // The body's picture can change during the flash, so its look is copied each frame and the
        // tint stays on the current pose.
        r.sprite = body.sprite;
        r.flipX = body.flipX;
        r.size = body.size;
        r.pivot = body.pivot;
        r.pivotOnOpaque = body.pivotOnOpaque;
        // One order above the body, or the tint could end up behind it.
        r.sortingOrder = body.sortingOrder + 1;
        r.color = kFlashTint;
        r.color.a = kFlashTint.a * std::max(0.f, fl.left / kFlashTime);
        // A body that is hidden or switched off takes its flash with it.
        const bool shown = fl.left > 0 && body.enabled() && body.gameObject()->activeInHierarchy();
        if (r.enabled() != shown) r.SetEnabled(shown);
    }
}

void BattleHud_Script::UpdateSkillLooks(bool open) {
    for (SkillLook& s : skillLooks) {
        // A skill without a usable check counts as usable whenever input is open.
        const bool usable = open && (!s.usable || s.usable());
        const Color c = usable ? Color::White() : kDimmed;
        if (s.face) s.face->color = c;
        if (s.icon) s.icon->color = c;
    }
}

void BattleHud_Script::UpdateHeroBar() {
    Player_Script* hero = battle ? battle->playerClass : nullptr;
    if (!hero || !hero->hpRend) return;
    // A maximum of zero counts as an empty bar instead of dividing by it.
    const float share = hero->healthPoint_Max > 0 ? hero->healthPoint_Recent / hero->healthPoint_Max : 0.f;
    if (hero->isAlive && share < kLowHealth) {
        // Two beats a second, well under the three flashes a second the eye tolerates.
        const bool beat = std::fmod(clock_, 0.5f) < 0.25f;
        hero->hpRend->color = beat ? kLowA : kLowB;
    } else {
        // Set every frame, so the normal colour returns as soon as the hero is healed or dies.
        hero->hpRend->color = heroBarColor;
    }
}

void BattleHud_Script::SpreadInDepth(SceneObject* side, SidePivots& found) {
    if (!side) return;
    const std::size_t count = static_cast<std::size_t>(side->childCount());
    const std::uint64_t changes = SceneObject::hierarchyChanges();
    // Pivots are looked up again only when the side, the hierarchy's change counter or the child
    // count differs. The cached pointers rely on this test, as a unit added or removed shifts the
    // indices.
    if (found.side != side || found.hierarchyChanges != changes || found.pivots.size() != count) {
        found.side = side;
        found.hierarchyChanges = changes;
        found.pivots.resize(count);
        found.depths.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const SceneObject* o = side->GetChild(static_cast<int>(i));
            found.pivots[i] = o->FindChild("Pivot");
            found.depths[i] = DepthOffsetOf(o->id());
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* o = side->GetChild(static_cast<int>(i));
        if (!o->activeSelf()) continue;
        if (SceneObject* pivot = found.pivots[i]) {
            Vector3 p = pivot->transform().localPosition();
            const float y = found.depths[i];
            // Exact comparison works because the height was set from this same stored value. If
            // something else moves the pivot, the next update puts it back.
            if (p.y != y) pivot->transform().SetLocalPosition({p.x, y, p.z});
        }
    }
}

void BattleHud_Script::Update() {
    const float dt = Time::deltaTime();  // stands still while paused
    clock_ += dt;
    const BattleState state = battle ? battle->battleState() : BattleState::None;
    const bool inBattle = state == BattleState::Play || state == BattleState::Start;
    // Paused means the battle is in play but input is closed.
    const bool paused = state == BattleState::Play && !GameInputOpen();

    if (cameraFeel && camera) cameraFeel->halfViewWidth = CanvasWidth() * 0.5f / WorldView::Of(*camera).pixelsPerUnit;
    if (stagePanel && battle) {
        Show(stagePanel, inBattle);
        const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
        // Written once per battle (and language), not every frame: a frame allocates nothing.
        const int key = (battle->battleID * 4 + static_cast<int>(battle->battleType)) * 2 + (t ? t->languageTypeID : 0);
        if (stageText && inBattle && t && key != stageKey_) {
            // The key packs three values: battleID 3 with type 1 and language 1 gives 27, and with
            // language 0 it gives 26. A change of language alone therefore rewrites the text.
            stageKey_ = key;
            const std::string& kind = battle->battleType == BattleType::Special ? t->SpecialBattle() : t->NormalBattle();
            stageText->text = WithNumber(t->StageNumber(), battle->battleID) + "  ·  " + kind;
        }
    }
    if (timerBack && battle && battle->battleTimer) Show(timerBack, battle->battleTimer->gameObject()->activeSelf());
    if (hint && battle) {
        const bool first = battle->battleType == BattleType::Normal && battle->battleID == 1;  // stages count from 1
        const bool shown = first && state == BattleState::Play && !paused && battle->battleTime < kHintSeconds;
        Show(hint, shown);
        const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
        if (shown && t) {
            // Pointers avoid copying the strings. There are three texts, so hintLines must not
            // hold more than three lines.
            const std::string* texts[3] = {&t->HintWalk(), &t->HintFight(), &t->HintSkill()};
            for (std::size_t i = 0; i < hintLines.size(); ++i)
                if (hintLines[i] && hintLines[i]->text != *texts[i]) hintLines[i]->text = *texts[i];
        }
    }
    UpdateSkillLooks(state == BattleState::Play && !paused);
    // Unlike the skill buttons, these stay bright during a pause.
    for (Image* look : playLooks)
        if (look) look->color = state == BattleState::Play ? Color::White() : kDimmed;
    UpdateHeroBar();
    if (battle) {
        // Each side has its own cache; a shared one would be rebuilt on every call.
        SpreadInDepth(battle->spawnTrf_Ally, sidePivots_[0]);
        SpreadInDepth(battle->spawnTrf_Enemy, sidePivots_[1]);
    }
    // Runs with or without a battle, so numbers and flashes still on screen finish and hide.
    UpdateNumbers(dt);
    UpdateFlashes(dt);
}
