#include "characters/Character_Script.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "characters/ObjectPool_Manager.h"
#include "characters/BattleLinks.h"
#include "characters/CharacterSound.h"
#include "characters/Shell_Script.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/trigger.h"
#include "platform/tween.h"

Character_Script::DamageHook Character_Script::damageHook = nullptr;
void* Character_Script::damageHookContext = nullptr;
bool Character_Script::contactCrossCheck = false;
bool Character_Script::attackCheckMayRest = true;
std::int64_t Character_Script::attackCheckRests = 0;
std::int64_t Character_Script::contactChecks = 0;
std::int64_t Character_Script::contactCheckMisses = 0;

// ---- who holds whom ----

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Only what is in front of a fighter at x counts as a target.
bool InFront(GroupType group, float cx, float x) {
    return !(group == GroupType::Ally && cx < x) && !(group == GroupType::Enemy && cx > x);
}

}  // namespace

ContactHolders::~ContactHolders() {
    // Lists still holding this fighter let go of it; nothing may reach it once it is gone.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        ContactList* list = lists_[i];
        if (std::find(lists_.begin(), lists_.begin() + static_cast<std::ptrdiff_t>(i), list) ==
            lists_.begin() + static_cast<std::ptrdiff_t>(i))
            list->Forget(this);
    }
    if (held_) held_->gameObject()->RemoveWatch(this);
}

void ContactHolders::ObjectChanged(bool newLife) {
    ++changes_;
    if (!held_) return;
    ContactList& own = held_->contactCharClassList;
    if (lists_.empty() && own.rest_ == ContactList::Rest::None) return;
    // Where it stands now, read once for its own check and all its holders (its transform has its
    // new figures by now); a life that ended has no place.
    const bool placed = !newLife && held_->isAlive;
    const float x = placed ? held_->gameObject()->transform().position().x : 0.f;
    own.OwnerChanged(placed, x);
    for (ContactList* list : lists_)
        if (!list->LetsGo(held_, placed, x)) list->Touched(held_, newLife);
}

void ContactHolders::Watch(Character_Script* held) {
    if (held_) return;
    held_ = held;
    held->gameObject()->AddWatch(this);
}

std::uint32_t ContactHolders::Add(ContactList* list, Character_Script* held) {
    Watch(held);
    lists_.push_back(list);
    return static_cast<std::uint32_t>(lists_.size() - 1);
}

void ContactHolders::Remove(ContactList* list, std::uint32_t at) {
    // Which of a list's holdings goes makes no difference (they are alike), nor does the order.
    if (at >= lists_.size() || lists_[at] != list) {
        // Moved to fill a gap. From the back: a contact that ends soon after it began (a fighter
        // at the edge of a crowd) is among the last added.
        auto it = std::find(lists_.rbegin(), lists_.rend(), list);
        if (it == lists_.rend()) return;
        at = static_cast<std::uint32_t>(lists_.rend() - it - 1);
    }
    lists_[at] = lists_.back();
    lists_.pop_back();
}

ContactList::ContactList(const ContactList& other)
    : mayHoldTwice_(other.mayHoldTwice_),
      holes_(other.holes_),
      items_(other.items_),
      seen_(items_.size()),
      tags_(other.tags_) {
    DrawListed();
    for (Item& item : items_) Hold(item);
}

ContactList& ContactList::operator=(const ContactList& other) {
    if (this == &other) return *this;
    clear();
    for (const CharacterRef& r : other.items_) push_back(r);
    return *this;
}

ContactList& ContactList::operator=(std::initializer_list<CharacterRef> refs) {
    clear();
    for (const CharacterRef& r : refs) push_back(r);
    return *this;
}

ContactList::~ContactList() {
    for (const Item& item : items_) Release(item);
}

void ContactList::Hold(Item& item) {
    if (Character_Script* c = item.held()) item.holding = c->isAlive.holders_.Add(this, c);
}

void ContactList::Release(const Item& item) {
    if (Character_Script* c = item.held()) c->isAlive.holders_.Remove(this, item.holding);
}

void ContactList::Wake() {
    rest_ = Rest::None;
    RoutineScheduler::Current().CutShort(resting_);
}

void ContactList::Forget(const ContactHolders* holders) {
    WakeResting();
    KeepAllBut([holders](const Character_Script* c) { return !c || &c->isAlive.holders_ == holders; });
    settled_ = false;
}

void ContactList::push_back(const CharacterRef& ref) {
    mayHoldTwice_ |= !items_.empty();
    MakeWay();
    Join(ref);
}

void ContactList::Join(const CharacterRef& ref) {
    WakeResting();
    items_.emplace_back(ref);
    seen_.push_back({});
    tags_.push_back(TagOf(ref.held()));
    MarkListed(tags_.back());
    if (!ref.held()) ++holes_;  // nothing to hold: gone already, as a walk would find it
    Hold(items_.back());  // the choice stands: the next call looks at the newcomer alone
}

void ContactList::erase(const_iterator at) { RemoveAt(static_cast<std::size_t>(at.at_ - items_.cbegin())); }

void ContactList::RemoveAt(std::size_t i) {
    WakeResting();
    Release(items_[i]);
    items_[i] = {};
    tags_[i] = 0;
    ++holes_;
    if (i >= tailFrom_) return;
    const int gone = static_cast<int>(i);
    for (int j = nears_; j-- > 0;)
        if (near_[j].at == gone) DropNear(j);
}

std::size_t ContactList::NextTagged(Tag tag, std::size_t from, std::size_t to) const {
    const Tag* t = tags_.data();
#if defined(__SSE2__)
    // Sixteen at a time: two compares, and a bit for each byte that matched.
    const __m128i want = _mm_set1_epi16(static_cast<short>(tag));
    const auto hits = [&](std::size_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, want)));
    };
    for (; from + 16 <= to; from += 16)
        if (const unsigned h = hits(from) | hits(from + 8) << 16) return from + std::countr_zero(h) / 2;
    if (from + 8 <= to) {
        if (const unsigned h = hits(from)) return from + std::countr_zero(h) / 2;
        from += 8;
    }
#endif
    for (; from < to; ++from)
        if (t[from] == tag) return from;
    return to;
}

std::size_t ContactList::FindLife(const Character_Script* c) const {
    const Tag tag = TagOf(c);
    const std::size_t n = items_.size();
    for (std::size_t k = NextTagged(tag, 0, n); k < n; k = NextTagged(tag, k + 1, n))
        if (items_[k].held() == c && items_[k].Get() == c) return k;
    return n;
}

void ContactList::Compact() {
    if (holes_ > 0) KeepAllBut([](const Character_Script* c) { return !c; });
}

template <class Drop>
void ContactList::KeepAllBut(Drop drop) {
    // The entries by index, so that each takes its item's new index as the pass meets it.
    int byIndex[kNearKept];
    for (int j = 0; j < nears_; ++j) {
        int k = j;
        for (; k > 0 && near_[byIndex[k - 1]].at > near_[j].at; --k) byIndex[k] = byIndex[k - 1];
        byIndex[k] = j;
    }
    const std::size_t trusted = tailFrom_;
    std::size_t kept = 0;
    int next = 0;
    for (std::size_t i = 0, n = items_.size(); i < n; ++i) {
        if (drop(items_[i].held())) {
            if (i < trusted) --tailFrom_;
            continue;
        }
        for (; next < nears_ && near_[byIndex[next]].at == static_cast<int>(i); ++next)
            near_[byIndex[next]].at = static_cast<int>(kept);
        items_[kept] = items_[i];
        seen_[kept] = seen_[i];
        tags_[kept] = tags_[i];
        ++kept;
    }
    items_.resize(kept);
    seen_.resize(kept);
    tags_.resize(kept);
    holes_ = 0;
    DrawListed();
}

void ContactList::ToFront(int chosen) {
    // Holes at the front (only a settled look leaves any): the first in order steps into the
    // first of them.
    std::size_t first = 0;
    while (!items_[first].held()) ++first;
    if (first > 0) {
        items_[0] = items_[first];
        seen_[0] = seen_[first];
        tags_[0] = tags_[first];
        items_[first] = {};
        tags_[first] = 0;
        for (int j = 0; j < nears_; ++j)
            if (near_[j].at == static_cast<int>(first)) near_[j].at = 0;
        if (chosen == static_cast<int>(first)) chosen = 0;
    }
    const auto b = static_cast<std::size_t>(chosen);
    std::swap(items_[0], items_[b]);
    std::swap(seen_[0], seen_[b]);
    std::swap(tags_[0], tags_[b]);
    // The chosen is the first entry and stays so at index 0; the one it changed places with
    // takes its place among the entries too.
    if (nears_ > 0) near_[0].at = 0;
    for (int j = 1; j < nears_; ++j)
        if (near_[j].at == 0) {
            const Near moved = near_[j];
            if (!(moved.distance < bound_)) tieSafe_ = false;  // moved behind others that far
            DropNear(j);
            Offer(moved.held, moved.distance, chosen, moved.x);
            break;
        }
}

void ContactList::Offer(Character_Script* held, float distance, int at, float x) {
    const Near offered{held, distance, at, x};
    auto before = [&offered](const Near& e) { return Before(e, offered); };
    if (nears_ == kNearKept) {
        // The farthest of the kept and the offered stays out: what stays out bounds the rest.
        const Near& last = near_[kNearKept - 1];
        if (before(last)) {
            Outside(distance, x);
            return;
        }
        Outside(last.distance, last.x);
        --nears_;
    }
    int j = nears_++;
    for (; j > 0 && !before(near_[j - 1]); --j) near_[j] = near_[j - 1];
    near_[j] = offered;
    nearMask_ |= MaskOf(held);
}

void ContactList::DropNear(int j) {
    for (--nears_; j < nears_; ++j) near_[j] = near_[j + 1];
}

void ContactList::Touched(Character_Script* held, bool newLife) {
    WakeResting();  // what follows may change the answer
    // A fighter told twice is caught up twice, which comes to the same; only a repeat in a row
    // (one move made of several changes) is left out.
    if (touches_ > 0 && touched_[touches_ - 1].held == held) {
        touched_[touches_ - 1].newLife |= newLife;
        return;
    }
    if (touches_ == kTouchesKept) {
        settled_ = false;
        return;
    }
    touched_[touches_++] = {held, newLife};
}

bool ContactList::WalkOn(float x) {
    const float own = std::bit_cast<float>(ownXBits_);
    if (ownGroup_ == GroupType::None || !(Ahead(ownGroup_, x) > Ahead(ownGroup_, own))) return false;
    // Those behind stay behind; those in front come nearer, no nearer than the bound's place.
    int kept = 0;
    for (int j = 0; j < nears_; ++j) {
        Near e = near_[j];
        if (!InFront(ownGroup_, e.x, x)) continue;
        e.distance = std::fabs(e.x - x);
        int k = kept++;
        for (; k > 0 && Before(e, near_[k - 1]); --k) near_[k] = near_[k - 1];
        near_[k] = e;
    }
    nears_ = kept;
    bound_ = boundAhead_ - Ahead(ownGroup_, x);
    tieSafe_ = false;  // steps of the owner may round distances apart into ties
    ownXBits_ = std::bit_cast<std::uint32_t>(x);
    return true;
}

bool ContactList::CatchUp(float x, GroupType group) {
    auto inFront = [x, group](float cx) { return InFront(group, cx, x); };
    for (int i = 0; i < touches_; ++i) {
        Character_Script* c = touched_[i].held;
        int was = -1;  // its index, when it was kept
        for (int j = nears_; j-- > 0;)
            if (near_[j].held == c) {
                was = near_[j].at;
                DropNear(j);  // offered again below if it still counts
            }
        if (touched_[i].newLife || !c->isAlive) {
            // The fallen and those gone back to the pool leave, the rest keep their order. Most
            // have left already through their exits, which their holders tell at once.
            const auto& holders = c->isAlive.holders_.lists_;
            if (std::find(holders.begin(), holders.end(), this) != holders.end())
                for (std::size_t k = tailFrom_; k-- > 0;)
                    if (items_[k].held() == c) RemoveAt(k);
            continue;
        }
        const float cx = c->gameObject()->transform().position().x;
        if (!inFront(cx)) continue;
        const float d = std::fabs(cx - x);
        if (!(d < kInf)) return false;  // no order to keep
        if (d == bound_) tieSafe_ = false;  // where it stands among those that far is not known
        if (!(d < bound_)) {
            Outside(d, cx);  // else it changes nothing
            continue;
        }
        if (was >= 0 && !mayHoldTwice_) {
            Offer(c, d, was, cx);
        } else if (nears_ > 0 && d > near_[nears_ - 1].distance) {
            Outside(d, cx);  // farther than all that are kept: rather than look for its place, it bounds the rest
        } else {
            const Tag tag = TagOf(c);
            for (std::size_t k = NextTagged(tag, 0, tailFrom_); k < tailFrom_; k = NextTagged(tag, k + 1, tailFrom_))
                if (items_[k].held() == c) Offer(c, d, static_cast<int>(k), cx);
        }
    }
    touches_ = 0;
    // Those that joined since come after all the others.
    for (std::size_t k = tailFrom_; k < items_.size(); ++k) {
        if (!items_[k].held()) continue;  // joined and left
        Character_Script* c = items_[k].Get();
        if (!c || !c->isAlive) return false;
        const float cx = c->gameObject()->transform().position().x;
        seen_[k] = {cx, c->isAlive.holders_.changes_};
        if (!inFront(cx)) continue;
        const float d = std::fabs(cx - x);
        if (!(d < kInf)) return false;
        if (d < bound_)
            Offer(c, d, static_cast<int>(k), cx);
        else
            Outside(d, cx);  // as far, it stands behind all that far
    }
    tailFrom_ = items_.size();
    nearMask_ = 0;  // those dropped leave it
    for (int j = 0; j < nears_; ++j) nearMask_ |= MaskOf(near_[j].held);
    return true;
}

void ContactList::clear() {
    WakeResting();
    for (const Item& item : items_) Release(item);
    items_.clear();
    seen_.clear();
    tags_.clear();
    ForgetListed();
    holes_ = 0;
    tailFrom_ = 0;
    settled_ = false;
    mayHoldTwice_ = false;
}

void ContactList::assign(std::size_t count, const CharacterRef& ref) {
    clear();
    for (std::size_t i = 0; i < count; ++i) push_back(ref);
}

namespace {
// The fighter whose strike is landing now, so the hit can be told as critical or not.
const Character_Script* gStriker = nullptr;
struct Striking {
    explicit Striking(const Character_Script* c) { gStriker = c; }
    ~Striking() { gStriker = nullptr; }
};
}  // namespace

namespace {

constexpr const char* kOnContact = "OnContact";
constexpr const char* kAttackReady = "AttackReady";
constexpr float kFlinchTime = 0.1f;
constexpr float kSlamStunTime = 3.f;

// Every fighter's contact list, with room for a crowded lane to start with. Never destroyed:
// characters may outlive any static.
SharedRoom<ContactList::Item>& ContactRoom() {
    static auto* room = new SharedRoom<ContactList::Item>(32);
    return *room;
}
// What the last look saw of each contact, one per contact.
SharedRoom<ContactList::Seen>& SeenRoom() {
    static auto* room = new SharedRoom<ContactList::Seen>(32);
    return *room;
}
SharedRoom<ContactList::Tag>& TagRoom() {
    static auto* room = new SharedRoom<ContactList::Tag>(32);
    return *room;
}
// The lists that hold a fighter: as many as the fighters it touches.
SharedRoom<ContactList*>& HolderRoom() {
    static auto* room = new SharedRoom<ContactList*>(32);
    return *room;
}

// Monster ids whose kinds react to a hit.
bool ReactingMonster(std::int32_t id) { return (id >= 0 && id <= 8) || (id >= 10 && id <= 14); }

void SetShown(Transform* t, bool shown) {
    if (t) t->gameObject()->SetActive(shown);
}
void SetShown(SpriteRenderer* r, bool shown) {
    if (r) r->gameObject()->SetActive(shown);
}

}  // namespace

// ---- helpers ----

int Character_Script::DepthBase() const { return static_cast<int>(-100.f * transform().position().y); }

void Character_Script::SetAnimBool(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
    if (std::string_view(name) == kAttackReady) WakeRecharge();
}

void Character_Script::WakeRecharge() { RoutineScheduler::Current().CutShort(rechargeRoutine_); }

bool Character_Script::GetAnimBool(const char* name) const { return animator && animator->GetBool(name); }

void Character_Script::SetAnimSpeed(float speed) {
    if (animator) animator->speed = speed;
}

void Character_Script::ShowUnitSprite() {
    if (unitRend && !unitSprite.empty()) unitRend->sprite = unitSprite;
}

// ---- preparing and landing ----

void Character_Script::Init_Func(GroupType _groupType) {
    groupType = _groupType;
    WakeAttackCheck();
    SceneObject* self = gameObject();
    sphereCol = self->GetComponent<TriggerVolume>();
    if (sphereCol) sphereCol->SetEnabled(false);
    animator = self->GetComponent<Animator>();

    if (SceneObject* group = self->Find("Pivot/HP_Group")) {
        hpRend_Group = &group->transform();
        group->SetActive(false);
        if (SceneObject* gauge = group->FindChild("Gauge")) {
            hpTrf = &gauge->transform();
            hpRend = gauge->GetComponent<SpriteRenderer>();
        }
        if (SceneObject* bg = group->FindChild("BG")) {
            hpTrfBG = &bg->transform();
            hpRendBG = bg->GetComponent<SpriteRenderer>();
        }
    }
    if (SceneObject* shadow = self->Find("Pivot/Shadow")) {
        shadowRend = shadow->GetComponent<SpriteRenderer>();
        shadow->SetActive(false);
    }

    healthPoint_Recent = healthPoint_Max;
    CalcHP();
    contactCharClassList.clear();
    RestoreControl_Func();

    if (isHouse) {
        int depth = DepthBase();
        if (unitRend) unitRend->sortingOrder = depth + 15;
        if (shadowRend) shadowRend->sortingOrder = depth + 15;
    }
}

void Character_Script::SetSortingOrder_Func() {
    int depth = DepthBase();
    if (unitRend) unitRend->sortingOrder = depth + 210;
    for (std::size_t i = 0; i < unitRendArr.size(); ++i)
        if (unitRendArr[i]) unitRendArr[i]->sortingOrder = depth + 209 - static_cast<int>(i);
    if (shadowRend) shadowRend->sortingOrder = depth + 200;
}

void Character_Script::OnLanding_Func() {
    if (!gameObject()->activeInHierarchy()) return;
    SetShown(hpRend_Group, true);
    if (hpRend) hpRend->sortingOrder = DepthBase() + 210;
    SetShown(shadowRend, true);
    if (!isHouse && !IsHero()) SetSortingOrder_Func();

    isAlive = true;
    if (sphereCol) {
        // A side's fighters only look for the other side (OnTriggerEnter), so they need not meet.
        sphereCol->team = groupType == GroupType::Ally ? 1 : groupType == GroupType::Enemy ? 2 : 0;
        sphereCol->SetEnabled(true);
    }
    Move_Func();

    // The building is not excluded: it enters its attack state when an ally comes in reach.
    if (!IsHero()) {
        // The building lands again at every battle without leaving the field: its last cycle
        // goes first, or each battle it survives would add another beside it.
        StopRoutine("CheckAttackRate_Cor");
        StopRoutine("CheckAttack_Cor");
        rechargeRoutine_ = StartRoutine("CheckAttackRate_Cor", CheckAttackRate_Cor());
        attackCheckRoutine_ = StartRoutine("CheckAttack_Cor", CheckAttack_Cor());
    }
}

void Character_Script::OnPrintLobby_Func() {
    if (isHouse) LogBug("적 건물은 로비에 배치될 수 없습니다.");
    SetShown(shadowRend, true);
    SetSortingOrder_Func();
    moveSpeed = 0;
    isAlive = true;
    Move_Func();
}

// ---- figures ----

void Character_Script::SetDrinkBonus_Func(DrinkType _drinkType, bool _isOn) {
    const DataBase_Manager* db = DataBase_Manager::Instance;
    if (!db) return;
    const auto& drinks = db->drinkDataArr();
    const std::int32_t id = ToValue(_drinkType);
    if (id < 0 || id >= static_cast<std::int32_t>(drinks.size())) return;
    float e = drinks[static_cast<std::size_t>(id)].effectValue;
    if (!_isOn) e = -e;
    switch (_drinkType) {
    case DrinkType::Critical: criticalPercent += e; break;
    case DrinkType::Health:
        // The kind's sample carries the player's upgraded maximum health.
        if (const CharacterFigures* sample = db->GetUnitFigures_Func(unitID)) {
            healthPoint_Max = healthPoint_Max + e * sample->healthPoint_Max;
            healthPoint_Recent = healthPoint_Max;
        }
        break;
    default: break;
    }
}

void Character_Script::SetAttackSpeed_Func(float _hasteValue) {
    attackRate_AniSpeed = _hasteValue;
    attackRate_AddValue = 0.02f * _hasteValue;
    WakeRecharge();
    if (charState == CharacterState::Attack) SetAnimSpeed(_hasteValue);
}

void Character_Script::CalcHP() {
    float r = healthPoint_Max > 0 ? healthPoint_Recent / healthPoint_Max : 0.f;
    if (!(r > 0)) r = 0;
    if (!hpTrf) return;
    // The gauge is 0.7 wide and shrinks toward its right end.
    Vector3 p = hpTrf->localPosition();
    hpTrf->SetLocalPosition({(r - 1) * -0.35f, p.y, 0});
    Vector3 s = hpTrf->localScale();
    hpTrf->SetLocalScale({r, s.y, 0});
}

void Character_Script::Heal_Func(float _healValue) {
    healthPoint_Recent = std::min(healthPoint_Max, healthPoint_Recent + _healValue);
    CalcHP();
}

// ---- states ----

void Character_Script::SetState_Func(CharacterState _charState) {
    switch (_charState) {
    case CharacterState::Idle: Idle_Func(); break;
    case CharacterState::Move: Move_Func(); break;
    case CharacterState::Attack: Attack_Func(); break;
    case CharacterState::Die: Die_Func(false); break;
    default: break;
    }
}

void Character_Script::Idle_Func() {
    SetAnimSpeed(1);
    charState = CharacterState::Idle;
    WakeAttackCheck();
    if (!unitRend) return;
    unitRend->sprite = unitSprite;
    Transform& t = unitRend->transform();
    t.SetLocalPosition(unitRendPos_Init);
    t.SetLocalEulerAngles({0, 0, 0});
    // A mutant's tint has a green of exactly 0.5 and survives idling.
    if (groupType == GroupType::Ally || (groupType == GroupType::Enemy && unitRend->color.g != 0.5f))
        unitRend->color = Color::White();
}

void Character_Script::Move_Func() {
    SetAnimSpeed(1);
    charState = CharacterState::Move;
    WakeAttackCheck();
    ShowUnitSprite();
}

void Character_Script::Attack_Func() {
    if (charState == CharacterState::Attack) return;
    SetAnimSpeed(attackRate_AniSpeed);
    charState = CharacterState::Attack;
}

// ---- contacts and targets ----

void Character_Script::OnTriggerEnter(TriggerVolume* other) {
    if (!other || !other->gameObject()->CompareTag("Character")) return;
    Character_Script* c = other->gameObject()->GetComponent<Character_Script>();
    if (!c || c == this || c->groupType == groupType) return;
    const ContactList& listed = contactCharClassList;
    if (listed.MayList(c) && MayHold(c) && listed.FindLife(c) < listed.items_.size()) return;
    // A contact is a partner of this fighter's volume, and this fighter one of the contact's: a
    // crowd that outgrows the contacts' room has already given the partners theirs.
    auto partners = [](const Character_Script* who) { return who->sphereCol ? who->sphereCol->touching().capacity() : 0; };
    ContactList& list = contactCharClassList;
    list.MakeWay();
    ContactRoom().MakeRoom(list.items_, [&] { return partners(this); });
    SeenRoom().MakeRoom(list.seen_, [&] { return partners(this); });
    TagRoom().MakeRoom(list.tags_, [&] { return partners(this); });
    HolderRoom().MakeRoom(c->isAlive.holders_.lists_, [&] { return partners(c); });
    list.Join(c);  // not listed yet, as just seen
}

void Character_Script::OnTriggerExit(TriggerVolume* other) {
    // A fighter that fell has emptied its list before its volume's exits come.
    if (contactCharClassList.empty() || !other || !other->gameObject()->CompareTag("Character")) return;
    Character_Script* c = other->gameObject()->GetComponent<Character_Script>();
    // Without a character this takes the first finished life, as a plain compare would (holes,
    // contacts that left, are passed over).
    ContactList& list = contactCharClassList;
    const std::vector<ContactList::Item>& items = list.items_;
    const std::size_t at = c ? list.FindLife(c)
                             : static_cast<std::size_t>(std::find_if(items.begin(), items.end(),
                                                                     [](const CharacterRef& r) { return r.held() && !r.Get(); }) -
                                                        items.begin());
    if (at < items.size()) list.RemoveAt(at);
}

bool Character_Script::MayHold(const Character_Script* c) const {
    // Every item holding c (in any life) is one entry among c's holders: the shorter of the two
    // lists is searched, and a fighter new to the crowd has few holders yet. (An exit's fighter is
    // nearly always listed, so exits search the list alone.)
    const std::vector<ContactList*>& holders = c->isAlive.holders_.lists_;
    if (holders.size() >= contactCharClassList.size()) return true;
    return std::find(holders.begin(), holders.end(), &contactCharClassList) != holders.end();
}

namespace {
// The nearest contact in front of x (ties: the earlier) by its index, and how many contacts
// still count, as a walk of the whole list sees them (a list where all still count keeps its
// indices through the walk).
void LookOver(const std::vector<ContactList::Item>& items, float x, GroupType group, int& best, float& bestDistance,
              std::size_t& live) {
    best = -1;
    bestDistance = 0;
    live = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Character_Script* c = items[i].Get();
        if (!items[i].held() || !c || !c->isAlive) continue;
        ++live;
        const float cx = c->gameObject()->transform().position().x;
        if (!InFront(group, cx, x)) continue;
        const float d = std::fabs(cx - x);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
}
}  // namespace

void Character_Script::CrossCheckContacts(bool settled) {
    const ContactList& list = contactCharClassList;
    const std::vector<ContactList::Item>& items = list.items_;
    const float x = transform().position().x;
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    auto check = [](bool ok) {
        ++contactChecks;
        if (!ok) ++contactCheckMisses;
    };
    // Each tag is its item's.
    bool tagsHold = list.tags_.size() == items.size();
    for (std::size_t i = 0; tagsHold && i < items.size(); ++i)
        tagsHold = list.tags_[i] == ContactList::TagOf(items[i].held()) && (!items[i].held() || list.MayList(items[i].held()));
    check(tagsHold);
    // Each fighter's holders list this list once for every item that holds it, in any life.
    bool holdingsHold = true;
    for (const ContactList::Item& item : items) {
        const Character_Script* held = item.held();
        if (!held) continue;
        const auto& holders = held->isAlive.holders_.lists_;
        const auto holding = std::count_if(items.begin(), items.end(), [held](const auto& r) { return r.held() == held; });
        holdingsHold &= std::count(holders.begin(), holders.end(), &list) == holding;
    }
    check(holdingsHold);
    // What is taken as seen must be what is there.
    for (std::size_t i = 0; i < list.tailFrom_; ++i) {
        const Character_Script* held = items[i].held();
        if (!held || held->isAlive.holders_.changes_ != list.seen_[i].changes) continue;
        const Character_Script* c = items[i].Get();
        check(c && c->isAlive && bits(c->gameObject()->transform().position().x) == bits(list.seen_[i].x));
    }
    if (!settled) return;
    int best = -1;
    float bestDistance = 0;
    std::size_t live = 0;
    LookOver(items, x, groupType, best, bestDistance, live);
    check(live == list.size() && best == list.best() && (best < 0 || bits(bestDistance) == bits(list.near_[0].distance)));
    // Each kept entry is its item as it is now, in order; every other item in front is at least
    // the bound away.
    bool entriesHold = true;
    for (int j = 0; j < list.nears_; ++j) {
        const ContactList::Near& e = list.near_[j];
        const auto at = static_cast<std::size_t>(e.at);
        const Character_Script* c = at < items.size() ? items[at].Get() : nullptr;
        entriesHold &= c == e.held && c->isAlive && InFront(groupType, c->gameObject()->transform().position().x, x) &&
                       bits(std::fabs(c->gameObject()->transform().position().x - x)) == bits(e.distance);
        if (j > 0) {
            const ContactList::Near& p = list.near_[j - 1];
            entriesHold &= p.distance < e.distance || (p.distance == e.distance && p.at < e.at);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Character_Script* c = items[i].Get();
        if (!c || !c->isAlive) continue;
        const float cx = c->gameObject()->transform().position().x;
        if (!InFront(groupType, cx, x)) continue;
        bool entry = false;
        for (int j = 0; j < list.nears_; ++j) entry |= list.near_[j].at == static_cast<int>(i);
        const float d = std::fabs(cx - x);
        entriesHold &= entry || d >= list.bound_;
        if (entry || d != list.bound_ || !list.tieSafe_) continue;
        for (int j = 0; j < list.nears_; ++j)
            entriesHold &= list.near_[j].distance != d || list.near_[j].at < static_cast<int>(i);
    }
    check(entriesHold);
}

Character_Script* Character_Script::GetCollideCharClass_Func(float _checkValue) {
    const float reach = _checkValue == -1 ? attackRange : _checkValue;
    const float x = transform().position().x;
    ContactList& list = contactCharClassList;
    std::vector<ContactList::Item>& items = list.items_;
    const std::uint32_t xBits = std::bit_cast<std::uint32_t>(x);
    // While the owner stands where it stood or walks on, what the last look saw is brought up to
    // date with what changed since instead of walking the whole list.
    bool settled = list.settled_ && list.ownGroup_ == groupType && (list.ownXBits_ == xBits || list.WalkOn(x));
    if (settled && (list.touches_ > 0 || list.tailFrom_ < items.size())) settled = list.CatchUp(x, groupType);
    settled = settled && list.Holds();
    if (contactCrossCheck) CrossCheckContacts(settled);
    int best = -1;
    float bestDistance = 0;
    if (settled) {
        best = list.best();
        if (best >= 0) bestDistance = list.near_[0].distance;
    } else {
        // One pass: contacts gone back to the pool or fallen leave the list (the rest keep their
        // order), and the nearest in front among the rest is found; ties keep the earlier one.
        // What was seen of a contact nothing has happened to since is taken as seen.
        std::vector<ContactList::Seen>& seen = list.seen_;
        const std::size_t trusted = list.tailFrom_;
        std::size_t kept = 0;
        bool unordered = false;  // a distance that is no number (or no finite one): nothing is kept
        list.nears_ = 0;
        list.nearMask_ = 0;
        list.bound_ = kInf;
        list.boundAhead_ = kInf;
        list.ownGroup_ = groupType;
        for (std::size_t i = 0, n = items.size(); i < n; ++i) {
            Character_Script* held = items[i].held();
            if (!held) continue;  // a hole
            float cx;
            if (i < trusted && held->isAlive.holders_.changes_ == seen[i].changes) {
                cx = seen[i].x;
            } else {
                Character_Script* c = items[i].Get();
                if (!c || !c->isAlive) {
                    list.Release(items[i]);
                    continue;
                }
                cx = c->gameObject()->transform().position().x;
                seen[i] = {cx, c->isAlive.holders_.changes_};
            }
            if (kept != i) {
                items[kept] = items[i];
                seen[kept] = seen[i];
                list.tags_[kept] = list.tags_[i];
            }
            const int at = static_cast<int>(kept++);
            if (!InFront(groupType, cx, x)) continue;
            const float d = std::fabs(cx - x);
            unordered |= !(d < kInf);
            if (best < 0 || d < bestDistance) {
                best = at;
                bestDistance = d;
            }
            if (list.nears_ < ContactList::kNearKept || d <= list.near_[ContactList::kNearKept - 1].distance)
                list.Offer(held, d, at, cx);
            else
                list.Outside(d, cx);
        }
        items.resize(kept);
        seen.resize(kept);
        list.tags_.resize(kept);
        list.holes_ = 0;
        if (list.listedMarks_ > 2 * kept) list.DrawListed();
        list.tieSafe_ = true;  // the entries are the first by (distance, index)
        list.settled_ = !unordered;
        list.ownXBits_ = xBits;
        list.ownGroup_ = groupType;
        list.tailFrom_ = kept;
        list.touches_ = 0;
    }
    if (best < 0 || bestDistance > reach) return nullptr;
    // Kept at the front already (most calls in a pile): its entry is the item as it is now, so
    // the items need not be read.
    if (settled && best == 0) return list.near_[0].held;
    list.ToFront(best);  // later steps strike the first contact
    return items[0];
}

// ---- the attack cycle ----

// Each fixed step, while in control and not armed, adds attackRate_AddValue until the recharge
// reaches attackRate_Max, then arms the next strike. Rather than waking every step, the routine
// sleeps while out of control, and while charging it counts the steps to full and sleeps through
// them. A strike, a stun, a knock-back, regained control, a haste or the end of the building
// wakes it (WakeRecharge) in the very place of that step a step-by-step routine would have run;
// it then adds the steps slept so far with the figures they ran with. (attackRate_Max is set
// before a life begins.) Armed, it looks every step, as the strike may come at any moment. Two of
// them on one character (the building keeps the one of an earlier battle) share the figures, so
// then each charges step by step.
Routine Character_Script::CheckAttackRate_Cor() {
    constexpr std::int64_t kUntilWoken = std::int64_t{1} << 40;
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(rechargesRunning_);
    SetAnimBool(kAttackReady, true);  // the first strike is armed at once
    attackRate_Recent = 0;
    ++rechargeResets_;
    attackRate_AddValue = 0.02f;
    while (isAlive) {
        if (rechargesRunning_ > 1) {
            if (!isControlOut && !GetAnimBool(kAttackReady)) {
                if (attackRate_Max > attackRate_Recent) {
                    attackRate_Recent += attackRate_AddValue;
                } else {
                    SetAnimBool(kAttackReady, true);
                    attackRate_Recent = 0;
                    ++rechargeResets_;
                }
            }
            co_await NextFixedStep();
            continue;
        }
        if (isControlOut || GetAnimBool(kAttackReady)) {
            co_await FixedSteps(kUntilWoken);
            continue;
        }
        if (!(attackRate_Max > attackRate_Recent)) {
            SetAnimBool(kAttackReady, true);
            attackRate_Recent = 0;
            co_await NextFixedStep();
            continue;
        }
        const float from = attackRate_Recent, add = attackRate_AddValue, max = attackRate_Max;
        // Steps until full; never, if the adds cannot get there (no haste left, or too small to count).
        std::int64_t toFull = add > 0 ? 0 : kUntilWoken;
        for (float r = from; toFull < kUntilWoken && max > r; ++toFull) {
            const float next = r + add;
            if (next == r) toFull = kUntilWoken - 1;
            r = next;
        }
        const std::int64_t firstStep = Time::fixedStepCount();
        const std::uint32_t resets = rechargeResets_;
        co_await FixedSteps(toFull);
        if (rechargeResets_ != resets) continue;  // set from outside meanwhile: that value stands
        float r = from;
        for (std::int64_t k = std::min(Time::fixedStepCount() - firstStep, toFull); k > 0; --k) r += add;
        attackRate_Recent = r;
    }
}

Routine Character_Script::CheckAttack_Cor() {
    while (isAlive) {
        if (isControlOut) {
            SetState_Func(CharacterState::Idle);
        } else if (!GetCollideCheck_Func(-1)) {
            // The attack clip plays out before the walk resumes.
            if (!(walkGoesOn_ && charState == CharacterState::Move) && (!animator || animator->IsInState("Idle")))
                SetState_Func(CharacterState::Move);
        } else if (charState != CharacterState::Attack) {
            // One critical roll per engagement: every strike of this attack state deals it.
            attackValue_Calc = attackValue;
            if (Random::RangeFloat(0.f, 100.f) < criticalPercent) attackValue_Calc *= criticalBonus;
            SetAnimBool(kOnContact, true);
            SetState_Func(CharacterState::Attack);
            effectData_AttackStart.ActiveEffect_Func();
        }
        // Striking on at a target still in reach, or walking on with nothing in front, the next
        // look would find just that again until something it reads changes; each such change
        // wakes the check in its place among the frame's routines, where a look every frame would
        // have seen it.
        if (AttackCheckCanRest())
            co_await Frames(std::int64_t{1} << 40);
        else
            co_await NextFrame();
    }
}

bool Character_Script::AttackCheckCanRest() {
    ContactList& list = contactCharClassList;
    if (!attackCheckMayRest || contactCrossCheck || !isAlive || isControlOut) return false;
    // Striking, or walking on with nothing in front (a step forward changes nothing then).
    const bool striking = charState == CharacterState::Attack;
    if (!striking && !(walkGoesOn_ && charState == CharacterState::Move && groupType != GroupType::None)) return false;
    // The last choice holds as it is (nothing to catch up; chosen at the front and in reach, or
    // nothing in front at all) ...
    if (!list.settled_ || list.touches_ != 0 || list.tailFrom_ != list.items_.size() || list.ownGroup_ != groupType ||
        !list.Holds())
        return false;
    if (striking ? list.best() != 0 || list.near_[0].distance > attackRange : list.best() >= 0) return false;
    // ... from where the owner stands: read here, so the owner's next move tells its watch.
    if (std::bit_cast<std::uint32_t>(transform().position().x) != list.ownXBits_) return false;
    if (!attackCheckRoutine_.IsRunning()) return false;  // the first look, before its handle is known
    isAlive.holders_.Watch(this);
    list.RestUntilChanged(attackCheckRoutine_, striking ? ContactList::Rest::UntilChanged : ContactList::Rest::WalkingOn);
    ++attackCheckRests;
    return true;
}

void Character_Script::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AniEvent_OnAttack_Func")
        AniEvent_OnAttack_Func();
    else if (eventName == "SelfDie_Func")
        SelfDie_Func();
    else if (eventName == "Stun_Func")
        Stun_Func();
}

void Character_Script::AniEvent_OnAttack_Func() {
    if (!GetAnimBool(kAttackReady)) return;
    SetAnimBool(kAttackReady, false);
    attackRate_Recent = 0;  // the recharge starts again
    ++rechargeResets_;
    effectData_AttackAniOn.ActiveEffect_Func();

    switch (shootType) {
    case ShootType::FixedRange:
        if (attackType == AttackType::Plural)
            FireShell(false);
        else
            LogBug("고정된 사거리 방식인 경우, 광역 공격만 가능합니다.");
        break;
    case ShootType::Projectile: FireShell(true); break;
    case ShootType::RelativeAnimation:
        if (GetCollideCheck_Func(-1)) OnAttack_Func();
        break;
    default: break;
    }
    PlayCharacterSfx(sfxArr_Fire);
}

void Character_Script::FireShell(bool projectile) {
    ObjectPool_Manager* pool = ObjectPool_Manager::Instance;
    if (!shellObj || !pool) return;
    const Transform& pivot = shellPivotTrf ? *shellPivotTrf : transform();

    Vector3 aim{};
    if (projectile) {
        if (isContactAttackTiming) {
            Vector3 p = pivot.position();
            aim = {p.x + (groupType == GroupType::Enemy ? -attackRange : attackRange), p.y, p.z};
        } else {
            // A strike on arrival aims at the first contact; with none there is nothing to aim at.
            if (contactCharClassList.empty()) return;
            aim = {contactCharClassList.front()->transform().position().x, 0, 0};
        }
    }

    SceneObject* shell = pool->Get_Func(shellObj);
    if (!shell) return;
    if (projectile) shell->SetParent(nullptr);
    shell->transform().SetPosition(pivot.position());
    shell->transform().SetEulerAngles(pivot.eulerAngles());
    Shell_Script* shellClass = shell->GetComponent<Shell_Script>();
    spawnShellClass = shellClass;

    if (!projectile) {  // an area strike at the pivot, at once
        if (shellClass) {
            shellClass->Init_Func(this, 0);
            shellClass->OnAttack_Func();
        }
        return;
    }

    if (shellClass) shellClass->Init_Func(this, DepthBase() + 209);
    targetPos = aim;
    const std::uint32_t life = shell->generation();
    const bool plural = attackType == AttackType::Plural;
    DOJump(shell->transform(), aim, shootHeight, 1, shootTime)
        .SetEase(Ease::Linear)
        .OnComplete([shell, life, plural] {
            // The shell may have struck and gone back to the pool (and out again) meanwhile.
            if (shell->generation() != life) return;
            Shell_Script* s = shell->GetComponent<Shell_Script>();
            if (!s) return;
            if (plural)
                s->OnAttack_Func();
            else
                s->Deactive_Func();
        });
}

void Character_Script::OnAttack_Func() {
    if (contactCharClassList.empty()) return;
    // Held before the damage: a kill takes the target out of the contact list.
    Character_Script* target = contactCharClassList.front();
    {
        Striking striking(this);
        target->Damaged_Func(attackValue_Calc);
    }
    knockBackData.hitterClass = this;
    if (knockBackData.isHave) target->KnockBack_Func(knockBackData);
}

void Character_Script::OnAttackPlural_Func(Character_Script* _targetCharClass, bool _isDistanceCalc) {
    if (!_targetCharClass) return;
    Striking striking(this);
    const Vector3 ground{_targetCharClass->transform().position().x, 0, 0};
    switch (shootType) {
    case ShootType::FixedRange: {
        const Vector3 from = shellPivotTrf ? shellPivotTrf->position() : transform().position();
        if (!(Vector3::Distance(from, ground) < pluralRange)) return;
        _targetCharClass->Damaged_Func(attackValue_Calc);
        knockBackData.hitterClass = this;
        if (knockBackData.isHave) _targetCharClass->KnockBack_Func(knockBackData);
        break;
    }
    case ShootType::Projectile:
        if (_isDistanceCalc && !(Vector3::Distance(targetPos, ground) < pluralRange)) return;
        _targetCharClass->Damaged_Func(attackValue_Calc);  // projectile hits never knock back
        break;
    default: break;
    }
}

// ---- damage, flinches, death ----

void Character_Script::Damaged_Func(float _damageValue) {
    if (charState == CharacterState::Die) return;
    if (damageHook)
        damageHook(damageHookContext, *this, _damageValue,
                   gStriker && gStriker->attackValue_Calc > gStriker->attackValue);
    healthPoint_Recent -= _damageValue;
    CalcHP();
    if (healthPoint_Recent > 0) {
        PlayCharacterSfx(sfxArr_Hitted);
        DamageBack_Func();
    } else {
        Die_Func(false);
    }
}

void Character_Script::DamageBack_Func() {
    if (isHouse)
        StartRoutine("HouseDamageBackTime_Cor", HouseDamageBackTime_Cor(kFlinchTime));
    else if (isPlayer && unitID == kHeroID)
        StartRoutine("HeroDamageBackTime_Cor", HeroDamageBackTime_Cor(kFlinchTime));
    else if (groupType == GroupType::Ally && unitID != kHeroID)
        StartRoutine("AllyDamageBackTime_Cor", AllyDamageBackTime_Cor(kFlinchTime));
    else if (groupType == GroupType::Enemy && ReactingMonster(unitID))
        StartRoutine("EnemyDamageBackTime_Cor", EnemyDamageBackTime_Cor(kFlinchTime));
}

Routine Character_Script::HouseDamageBackTime_Cor(float _time) {
    DOShakePosition(transform(), 0.1f, {0.1f, 0, 0}, 100, 90, true);
    co_await WaitSeconds(_time);
}

Routine Character_Script::HeroDamageBackTime_Cor(float _time) {
    DOShakePosition(transform(), 0.2f, {-0.4f, 0, 0}, 50, 90, true);
    co_await WaitSeconds(_time);
}

Routine Character_Script::AllyDamageBackTime_Cor(float _time) {
    if (unitRend) unitRend->color = {0.6f, 0.6f, 0.6f, 1};
    DOShakePosition(transform(), 0.2f, {-0.4f, 0, 0}, 20, 90, true);
    co_await WaitSeconds(_time);
    if (unitRend) unitRend->color = Color::White();
    RestoreControl_Func2();
}

Routine Character_Script::EnemyDamageBackTime_Cor(float _time) {
    auto mutant = [this] { return unitRend && unitRend->color.g == 0.5f; };
    if (unitRend && !mutant()) unitRend->color = {0.8f, 0.8f, 0.8f, 1};
    Vector3 p = transform().position();
    DOJump(transform(), {p.x + 0.02f, p.y, p.z}, 0, 1, 0.02f);
    if (!(transform().localScale().x > 1.2f)) DOShakePosition(transform(), 0.1f, {0.2f, 0, 0}, 10, 90, true);
    co_await WaitSeconds(_time);
    if (unitRend && !mutant()) unitRend->color = Color::White();
    RestoreControl_Func2();
}

void Character_Script::Die_Func(bool _isImmediate) {
    isAlive = false;
    Idle_Func();
    charState = CharacterState::Die;
    WakeAttackCheck();
    contactCharClassList.clear();
    StopAllRoutines();
    SetAnimBool(kAttackReady, false);
    SetAnimBool(kOnContact, false);
    SetShown(hpRend_Group, false);
    if (!_isImmediate) effectData_Die.ActiveEffect_Func();
    if (groupType == GroupType::Enemy && BattleLink_Parent::Instance)
        BattleLink_Parent::Instance->CountKillMonster_Func(unitID);
    if (ObjectPool_Manager::Instance) ObjectPool_Manager::Instance->Free_Func(gameObject());
}

// Through the virtual death, so a unit still tells its spawn point.
void Character_Script::SelfDie_Func() { Die_Func(false); }

// ---- knock-back and stun ----

void Character_Script::KnockBack_Func(KnockBackData _knockbackData) {
    if (IsHero() || isHouse || isKnockBackState || !gameObject()->activeInHierarchy()) return;
    isControlOut = true;
    WakeAttackCheck();
    SetAnimBool(kOnContact, false);
    SetAnimBool(kAttackReady, false);
    attackRate_Recent = 0;
    ++rechargeResets_;
    isKnockBackState = true;
    knockbackHitterClass = _knockbackData.hitterClass;
    const Vector3 p = transform().position();
    knockBackData.knockingStartPos = p;

    const float d = groupType == GroupType::Enemy ? 3 * _knockbackData.power : _knockbackData.power;
    const std::uint32_t life = gameObject()->generation();
    const bool slam = _knockbackData.slam_flag;
    DOJump(transform(), {p.x + d, p.y, p.z}, _knockbackData.height, 1, _knockbackData.time).OnComplete([this, life, slam] {
        if (gameObject()->generation() != life) return;  // a finished life
        if (slam)
            CheckStun_Func2();
        else
            RestoreControl_Func();
    });
}

void Character_Script::CheckStun_Func2() {
    if (IsHero() || isHouse) {
        RestoreControl_Func();
        return;
    }
    if (!gameObject()->activeInHierarchy()) return;
    StopRoutine("StunTime_Cor");
    StartRoutine("StunTime_Cor", StunTime_Cor(kSlamStunTime));
}

Routine Character_Script::StunTime_Cor(float _time) {
    co_await WaitSeconds(_time);
    stunData.isStunState = false;
    RestoreControl_Func();
}

void Character_Script::Stun_Func() {
    isControlOut = true;
    WakeAttackCheck();
    SetAnimBool(kOnContact, false);
    SetAnimBool(kAttackReady, false);
    attackRate_Recent = 0;
    ++rechargeResets_;
    stunData.isStunState = true;
}

void Character_Script::RestoreControl_Func() {
    isKnockBackState = false;
    stunData.isStunState = false;
    isControlOut = false;
    SetAnimBool(kOnContact, false);
    SetAnimBool(kAttackReady, false);
    Move_Func();
}

void Character_Script::RestoreControl_Func2() {
    isKnockBackState = false;
    stunData.isStunState = false;
    isControlOut = false;
    WakeRecharge();
    Move_Func();
}

// ---- copies ----

void Character_Script::JoinContactRoom() {
    ContactRoom().Join(contactCharClassList.items_, contactTicket_);
    SeenRoom().Join(contactCharClassList.seen_, seenTicket_);
    TagRoom().Join(contactCharClassList.tags_, tagTicket_);
    HolderRoom().Join(isAlive.holders_.lists_, holderTicket_);
}

void Character_Script::RemapReferences(const CloneMap& map) {
    map.Remap(sphereCol);
    map.Remap(shellPivotTrf);
    map.Remap(animator);
    map.Remap(unitRend);
    map.Remap(unitRend2);
    for (SpriteRenderer*& r : unitRendArr) map.Remap(r);
    map.Remap(shadowRend);
    map.Remap(hpRend);
    map.Remap(hpRendBG);
    map.Remap(hpRend_Group);
    map.Remap(hpTrf);
    map.Remap(hpTrfBG);
    effectData_AttackStart.RemapReferences(map);
    effectData_AttackAniOn.RemapReferences(map);
    effectData_Die.RemapReferences(map);
    effectData_Damage.RemapReferences(map);
    // What belonged to the source's life does not come along.
    contactCharClassList.clear();
    JoinContactRoom();
    spawnShellClass = nullptr;
    knockBackData.hitterClass = {};
    stunData.hitterClass = {};
    knockbackHitterClass = {};
}
