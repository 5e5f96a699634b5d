// The common behaviour of every fighter: units and monsters, the hero and the enemy building.
// It owns the figures (CharacterFigures), the state machine (idle, move, attack, die), contact
// detection through its "Character" trigger volume, target choice, the animation-driven attack
// cycle, damage, healing and the health bar, hit flinches, knock-back and stun, and death back
// into the object pool.
//
// Lives are kept apart: death stops every routine of the character, the pool retires the
// object (its tweens die without completing) and bumps its generation, and the completion of
// a knock-back checks that generation before it touches the character.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "characters/CharEffectData.h"
#include "data/CharacterFigures.h"
#include "data/Enums.h"
#include "data/Texts.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/shared_room.h"

class Animator;
class Shell_Script;
class SpriteRenderer;
class Transform;
class TriggerVolume;
class SceneObject;

class Character_Script;

// A fighter held across frames (a contact, a hitter): the character and the life of its pooled
// scene object when it was taken. Once that object has gone back to the pool it reads as empty,
// so nothing of a finished life reaches the next user of the copy, as with routine and tween
// handles.
class CharacterRef {
public:
    CharacterRef() = default;
    CharacterRef(Character_Script* character);  // NOLINT: taken as it is now
    Character_Script* Get() const;
    operator Character_Script*() const { return Get(); }  // NOLINT: reads like the pointer it was
    Character_Script* operator->() const { return Get(); }
    Character_Script* held() const { return target_; }  // the object's character, whatever its life now

private:
    Character_Script* target_ = nullptr;
    std::uint32_t life_ = 0;
};

class ContactList;

// The contact lists that hold a fighter, one entry per holding (a list may hold one object twice:
// a finished life beside the new one). Whatever could change what those lists would choose as
// target (the fighter moves, lives or dies, or its object starts a new life) tells each of them to
// choose afresh at its next call.
class ContactHolders final : public ObjectWatch {
public:
    ContactHolders() = default;
    ContactHolders(const ContactHolders&) : ObjectWatch() {}  // holdings belong to the object held
    ContactHolders& operator=(const ContactHolders&) { return *this; }
    ~ContactHolders();
    void ObjectChanged(bool newLife) override;

private:
    friend class ContactList;
    friend class Character_Script;
    // Watches the fighter's object from now on (at once when held, or when its own check rests).
    void Watch(Character_Script* held);
    std::uint32_t Add(ContactList* list, Character_Script* held);  // where the holding went in lists_
    void Remove(ContactList* list, std::uint32_t at);               // `at`: where it was, or a guess
    std::vector<ContactList*> lists_;
    Character_Script* held_ = nullptr;  // whose holders these are, once anyone holds it
    std::uint32_t changes_ = 0;         // told so far: equal counts, nothing changed in between
};

// Whether a fighter is alive: reads and is assigned like a bool; a change tells the lists that
// hold the fighter (see ContactHolders).
class LifeFlag {
public:
    LifeFlag() = default;
    LifeFlag(const LifeFlag& other) : alive_(other.alive_) {}
    LifeFlag& operator=(const LifeFlag& other) { return *this = other.alive_; }
    LifeFlag& operator=(bool alive) {
        if (alive != alive_) {
            alive_ = alive;
            holders_.ObjectChanged(false);
        }
        return *this;
    }
    operator bool() const { return alive_; }  // NOLINT: read as the bool it is

private:
    friend class ContactList;
    friend class Character_Script;
    ContactHolders holders_;
    bool alive_ = false;
};

// A fighter's contacts in the order they came. Reads like a vector of CharacterRef; every change
// goes through here, so the owner's last choice of target (GetCollideCharClass_Func) is known to
// hold until the list, the owner's x or a listed fighter changes.
//
// A contact that leaves leaves a hole where it stood (an empty item): in a pile every death and
// every knock-back ends a contact in a long list, and closing the gap each time moved half the
// list. Holes go at the next walk of the list, before it would grow, or once they are half of
// it; the others keep their order throughout, and reading the list passes over them.
class ContactList {
public:
    // A listed fighter, and where its holders listed this holding when it was taken: a guess, as
    // their last fills each gap they leave (in a pile a third of exits still find it there). It
    // lies in the padding of the ref.
    struct Item : CharacterRef {
        Item() = default;
        explicit Item(const CharacterRef& ref) : CharacterRef(ref) {}
        std::uint32_t holding = 0;
    };

    // Walks the items that have not left.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CharacterRef;
        using difference_type = std::ptrdiff_t;
        using pointer = const CharacterRef*;
        using reference = const CharacterRef&;
        const_iterator() = default;
        reference operator*() const { return *at_; }
        pointer operator->() const { return &*at_; }
        const_iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class ContactList;
        using Base = std::vector<Item>::const_iterator;
        const_iterator(Base at, Base end) : at_(at), end_(end) { Skip(); }
        void Skip() {
            while (at_ != end_ && !at_->held()) ++at_;
        }
        Base at_, end_;
    };

    ContactList() = default;
    ContactList(const ContactList& other);
    ContactList& operator=(const ContactList& other);
    ContactList& operator=(std::initializer_list<CharacterRef> refs);
    ~ContactList();

    std::size_t size() const { return items_.size() - holes_; }
    std::size_t capacity() const { return items_.capacity(); }
    bool empty() const { return size() == 0; }
    const CharacterRef& front() const { return *begin(); }
    const CharacterRef& operator[](std::size_t i) const {
        if (holes_ == 0) return items_[i];
        return *std::next(begin(), static_cast<std::ptrdiff_t>(i));
    }
    const_iterator begin() const { return {items_.begin(), items_.end()}; }
    const_iterator end() const { return {items_.end(), items_.end()}; }

    void push_back(const CharacterRef& ref);
    void erase(const_iterator at);
    void clear();
    void assign(std::size_t count, const CharacterRef& ref);
    void reserve(std::size_t count) {
        items_.reserve(count);
        seen_.reserve(count);
        tags_.reserve(count);
    }

    // The owner's attack check may rest while its last answer holds; whatever could change that
    // answer (this list, the owner's x, state, control or life) wakes it, the first change once.
    // A walker with nothing in front rests through its own steps forward: what is behind stays
    // behind, so only a step back can change the answer.
    enum class Rest : std::uint8_t { None, UntilChanged, WalkingOn };
    void RestUntilChanged(RoutineRef routine, Rest how = Rest::UntilChanged) {
        resting_ = routine;
        rest_ = how;
    }
    void WakeResting() {
        if (rest_ != Rest::None) Wake();
    }
    // The owner moved, lived or died; `placed`: alive in the same life, standing at x.
    void OwnerChanged(bool placed, float x) {
        if (rest_ == Rest::None) return;
        if (rest_ == Rest::WalkingOn && placed &&
            Ahead(ownGroup_, x) >= Ahead(ownGroup_, std::bit_cast<float>(ownXBits_)))
            return;
        Wake();
    }

    // What the last look saw of each item before tailFrom_ (those after joined since): it
    // resolved, was alive and stood at x, and its holders had been told `changes` times. While
    // they still have, all of that holds.
    struct Seen {
        float x;
        std::uint32_t changes;
    };
    using Tag = std::uint16_t;  // see tags_

private:
    friend class ContactHolders;
    friend class Character_Script;
    void Join(const CharacterRef& ref);  // push_back of a fighter the list does not hold in this life
    void Hold(Item& item);
    void Release(const Item& item);
    void Forget(const ContactHolders* holders);  // a held fighter is going away for good
    // A held fighter moved, lived or died, or began a new life; `placed`: alive in the same life,
    // standing at x.
    void Touched(Character_Script* held, bool newLife);
    // Whether a change of a held fighter can be let go without a word: the list is not settled,
    // or one not kept stays behind the owner or beyond the bound.
    bool LetsGo(const Character_Script* held, bool placed, float x) {
        if (!settled_) return true;
        if (!placed || (nearMask_ & MaskOf(held))) return false;
        const float own = std::bit_cast<float>(ownXBits_);
        if (ownGroup_ == GroupType::Ally ? x < own : ownGroup_ == GroupType::Enemy && x > own) return true;  // behind
        const float d = std::fabs(x - own);
        if (d > bound_) return true;
        if (!(d == bound_) || tieSafe_) return false;  // nearer, or no number
        Outside(d, x);  // as far as the bound: its place bounds the rest
        return true;
    }
    // Brings the last choice up to date with the fighters touched and the items added since;
    // false where only a walk of the whole list can tell.
    bool CatchUp(float x, GroupType group);
    // The first item holding c in the life it lives now; size of items_ when none.
    std::size_t FindLife(const Character_Script* c) const;
    // The first index from `from` on, below `to`, tagged `tag`; `to` when none.
    std::size_t NextTagged(Tag tag, std::size_t from, std::size_t to) const;
    void Wake();
    void Compact();  // drops the holes; the entries follow their items
    // Drops the items whose fighter `drop` names (null for a hole: it must name those); the
    // others keep their order, and the entries follow their items.
    template <class Drop>
    void KeepAllBut(Drop drop);
    // Before one joins: a full list, or one half holes, drops them instead of growing.
    void MakeWay() {
        if (holes_ > 0 && (items_.size() == items_.capacity() || 2 * holes_ > items_.size())) Compact();
    }

    // What a settled look and every move of a held fighter (in each list holding it) read comes
    // first, together on a line or two.
    // What the last call saw, good while settled_: since then nothing changed but the fighters in
    // touched_ and the items from tailFrom_ on, nor the owner's side; its x only stepped forward.
    bool settled_ = false;
    bool tieSafe_ = false;  // see near_
    Rest rest_ = Rest::None;
    bool mayHoldTwice_ = false;  // one life listed twice (only pushed from outside, never by contact)
    GroupType ownGroup_ = GroupType::None;
    std::uint32_t ownXBits_ = 0;
    int nears_ = 0;
    float bound_ = 0;  // see near_
    // And as a place: every other item in front stands at least this far ahead along the owner's
    // way (x, or -x for the enemy), so the owner walking on only brings the bound nearer.
    float boundAhead_ = 0;
    int touches_ = 0;
    std::uint32_t holes_ = 0;  // items that left in place (see above)
    // A bit for each kept entry (and maybe some that left since): a mover without one is not kept.
    std::uint64_t nearMask_ = 0;
    RoutineRef resting_;
    std::size_t tailFrom_ = 0;
    std::vector<Item> items_;
    std::vector<Seen> seen_;
    // The nearest in front by (distance, index), each with its index in items_: the first is the
    // choice, the next take its place when it falls or leaves, so a pile whose front dies one by
    // one is not walked at each death. Every other item in front is at least bound_ away (those
    // touched and the tail aside), so the first holds while it is nearer than bound_, or as near
    // and sure to win the tie: at index 0, or while tieSafe_ (entries as far as bound_ stand
    // before every other item that far, as in a walk, where fighters marching in step tie).
    struct Near {
        Character_Script* held;
        float distance;
        int at;
        float x;
    };
    // By (distance, index): the nearer first, ties to the earlier.
    static bool Before(const Near& a, const Near& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.at < b.at);
    }
    static constexpr int kNearKept = 8;
    Near near_[kNearKept];
    static std::uint64_t MaskOf(const Character_Script* c) {
        const auto p = reinterpret_cast<std::uintptr_t>(c);
        return std::uint64_t{1} << ((p >> 4 ^ p >> 10) & 63);
    }
    int best() const { return nears_ > 0 ? near_[0].at : -1; }
    bool Holds() const {  // the first entry is the answer (or, with none, nothing is in front)
        if (nears_ == 0) return !(bound_ < std::numeric_limits<float>::infinity());
        const Near& first = near_[0];
        return first.distance < bound_ || (first.distance == bound_ && (tieSafe_ || first.at == 0));
    }
    static float Ahead(GroupType group, float x) { return group == GroupType::Enemy ? -x : x; }
    void Offer(Character_Script* held, float distance, int at, float x);
    void Outside(float distance, float x) {  // one in front left out of the entries
        bound_ = std::min(bound_, distance);
        boundAhead_ = std::min(boundAhead_, Ahead(ownGroup_, x));
    }
    bool WalkOn(float x);  // the owner stepped forward to x
    void DropNear(int j);
    void RemoveAt(std::size_t i);  // leaves a hole: every other item and entry stays where it is
    // The chosen item (the first entry, or the walk's best) goes to the front, and the first in
    // order takes its place.
    void ToFront(int chosen);
    struct Touch {
        Character_Script* held;
        bool newLife;
    };
    static constexpr int kTouchesKept = 48;  // more than this between two calls: walk the list
    Touch touched_[kTouchesKept];
    // A few bits of each item's fighter, where it stands in items_ (0 for a hole): finding a
    // fighter's place reads these, sixteen at a time, and the few items they point at, not the
    // whole list. Last, so that what is read at every look keeps its place.
    std::vector<Tag> tags_;
    static Tag TagOf(const Character_Script* c) {
        if (!c) return 0;
        const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c) >> 4);
        return static_cast<Tag>(p * 0x9E3779B97F4A7C15u >> 48) | 1u;
    }
    // Two bits of each listed fighter, both in one word: a fighter that comes into contact is
    // nearly always new to the list, and is told so without reading the list. Bits go only when
    // they are drawn afresh from the tags (at a compaction, or a walk once most of those marked
    // have left), so every item's bits are set.
    static constexpr int kListedWords = 16;
    std::uint64_t listed_[kListedWords] = {};
    std::size_t listedMarks_ = 0;  // fighters marked since the bits were drawn
    static std::uint64_t ListedBits(Tag tag, int& word) {
        const std::uint32_t h = tag * 0x9E3779B1u;
        word = static_cast<int>(h >> 28);
        return std::uint64_t{1} << (h >> 22 & 63) | std::uint64_t{1} << (h >> 16 & 63);
    }
    void MarkListed(Tag tag) {
        int word;
        const std::uint64_t bits = ListedBits(tag, word);
        listed_[word] |= bits;
        ++listedMarks_;
    }
    void DrawListed() {
        ForgetListed();
        for (const Tag tag : tags_)
            if (tag) MarkListed(tag);
    }
    bool MayList(const Character_Script* c) const {
        int word;
        const std::uint64_t bits = ListedBits(TagOf(c), word);
        return (listed_[word] & bits) == bits;
    }
    void ForgetListed() {
        std::fill(std::begin(listed_), std::end(listed_), std::uint64_t{0});
        listedMarks_ = 0;
    }
};
static_assert(sizeof(ContactList::Item) == sizeof(CharacterRef), "the holding fits in the ref's padding");

// Each fighter starts a cache line, so that the fields gathered below (see there) fall on the
// same few lines in every one.
class alignas(64) Character_Script : public Behaviour, public CharacterFigures {
public:
    struct KnockBackData {
        bool isHave = false;         // the owner's strikes knock their target back
        float power = 0;             // push along x (positive: toward larger x)
        float height = 0;            // height of the knock-back jump
        float time = 0;              // duration of the jump, seconds
        bool slam_flag = false;      // the knock-back ends in a 3-second stun
        CharacterRef hitterClass;
        Vector3 knockingStartPos{};  // where the owner's last knock-back began

        void Init_Func(float _power, float _height, float _time, bool _slam_flag, Character_Script* _hitterClass) {
            power = _power;
            height = _height;
            time = _time;
            slam_flag = _slam_flag;
            hitterClass = _hitterClass;
        }
    };

    struct StunData {
        bool isHave = false;
        float time = 0;
        CharacterRef hitterClass;
        bool isStunState = false;
    };

    // The figures as one value (a sample copy is one assignment of it).
    CharacterFigures& figures() { return *this; }
    const CharacterFigures& figures() const { return *this; }

    // Fields beyond CharacterFigures, in the order designers know them; but what the attack check
    // reads every frame (life, state, control, animator, contacts) is gathered after the life, on
    // a few cache lines: a crowd's fighters are read one after another, each from memory.
    std::int32_t unitID = -1;
    GroupType groupType = GroupType::None;
    float healthPoint_Recent = 0;
    TextsRef charNameArr, charDescArr;
    std::int32_t charGrade = 0, charGradeIncrease = 0;
    LifeFlag isAlive;
    CharacterState charState = CharacterState::None;
    bool isControlOut = false;
    // Move_Func leaves a walk under way as it is (units and monsters): a walker's check need not
    // ask again whether it may walk.
    bool walkGoesOn_ = false;
    Animator* animator = nullptr;
    ContactList contactCharClassList;
    TriggerVolume* sphereCol = nullptr;
    float attackValue_Calc = 0;
    float attackRate_AniSpeed = 1;
    float attackRate_Recent = 0;  // brought up to date whenever the recharge wakes (see CheckAttackRate_Cor)
    float attackRate_AddValue = 0.02f;
    SceneObject* shellObj = nullptr;       // shell template; its name is the pool key
    Transform* shellPivotTrf = nullptr;
    Shell_Script* spawnShellClass = nullptr;
    bool isContactAttackTiming = false;    // Contact (true) or Closer (false)
    float pluralRange = 0;
    Vector3 targetPos{};
    float init_healthPoint = 0, init_attackValue = 0, init_criticalPercent = 0, init_spawnInterval = 0,
          init_spawnNum_Limit = 0;
    SpriteRenderer* unitRend = nullptr;
    SpriteRenderer* unitRend2 = nullptr;
    Vector3 unitRendPos_Init{};
    std::vector<SpriteRenderer*> unitRendArr;
    SpriteRenderer* shadowRend = nullptr;
    SpriteRenderer* hpRend = nullptr;
    SpriteRenderer* hpRendBG = nullptr;
    Transform* hpRend_Group = nullptr;
    Transform* hpTrf = nullptr;
    Transform* hpTrfBG = nullptr;
    std::string unitSprite;
    float imagePivotAxisY = 0;
    Vector2 shadowSize{1, 1};
    bool isPlayer = false;
    bool isHouse = false;
    CharEffectData effectData_AttackStart;
    CharEffectData effectData_AttackAniOn;
    CharEffectData effectData_Die;
    CharEffectData effectData_Damage;
    std::vector<SoundType> sfxArr_Fire;
    std::vector<SoundType> sfxArr_Hitted;
    KnockBackData knockBackData;
    bool isKnockBackState = false;
    StunData stunData;
    CharacterRef knockbackHitterClass;

    // Told of every hit a character takes, for the battle screen's feedback (damage numbers, a
    // flash); `critical` when a fighter's critical strike dealt it. Never changes the hit.
    using DamageHook = void (*)(void* context, Character_Script& target, float damage, bool critical);
    static DamageHook damageHook;
    static void* damageHookContext;

    static constexpr std::int32_t kHeroID = 999;

    // Test hook: every call whose last choice still holds also walks the whole list and compares
    // the choice and the kept entries that may take its place; a disagreement is counted in
    // contactCheckMisses (checks in contactChecks).
    static bool contactCrossCheck;
    // Test hook: whether an attack check may rest (see CheckAttack_Cor), and how often one did.
    static bool attackCheckMayRest;
    static std::int64_t attackCheckRests;
    static std::int64_t contactChecks, contactCheckMisses;

    void Init_Func(GroupType _groupType);
    void OnLanding_Func();
    void OnPrintLobby_Func();
    void SetSortingOrder_Func();
    void SetDrinkBonus_Func(DrinkType _drinkType, bool _isOn);
    void SetState_Func(CharacterState _charState);
    void SetIdle_Func() { Idle_Func(); }
    void SetAttackSpeed_Func(float _hasteValue);
    float GetAttackSpeedMax_Func() const { return attackRate_Max; }
    bool GetCollideCheck_Func(float _checkValue) { return GetCollideCharClass_Func(_checkValue) != nullptr; }
    Character_Script* GetCollideCharClass_Func(float _checkValue);
    void Heal_Func(float _healValue);
    void OnAttackPlural_Func(Character_Script* _targetCharClass, bool _isDistanceCalc);
    void KnockBack_Func(KnockBackData _knockbackData);
    void Stun_Func();
    void RestoreControl_Func();
    void RestoreControl_Func2();
    void CalcHP();

    // Virtual slots, in the order the kinds override them.
    virtual void Idle_Func();
    virtual void Move_Func();
    virtual void Attack_Func();
    virtual Routine CheckAttack_Cor();
    virtual void Damaged_Func(float _damageValue);
    virtual void Die_Func(bool _isImmediate);
    virtual void SelfDie_Func();
    virtual void AniEvent_OnAttack_Func();

    Routine CheckAttackRate_Cor();
    Routine StunTime_Cor(float _time);
    Routine HouseDamageBackTime_Cor(float _time);
    Routine HeroDamageBackTime_Cor(float _time);
    Routine AllyDamageBackTime_Cor(float _time);
    Routine EnemyDamageBackTime_Cor(float _time);

    // Sorting: characters lower on screen draw in front.
    int DepthBase() const;
    bool IsHero() const { return isPlayer || unitID == kHeroID; }

    void OnTriggerEnter(TriggerVolume* other) override;
    void OnTriggerExit(TriggerVolume* other) override;
    void OnAnimationEvent(std::string_view eventName) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    Character_Script() { JoinContactRoom(); }
    // RemapReferences empties what belongs to a life and gives the copy its room for contacts.
    Character_Script(const Character_Script&) = default;

    void OnAttack_Func();
    void DamageBack_Func();
    void CheckStun_Func2();
    void SetAnimBool(const char* name, bool value);
    bool GetAnimBool(const char* name) const;
    void SetAnimSpeed(float speed);
    void ShowUnitSprite();

    // The recharge sleeps through steps it can count; whatever changes its figures wakes it.
    void WakeRecharge();
    // The attack check rests while it would only find what it found (see CheckAttack_Cor).
    bool AttackCheckCanRest();
    void WakeAttackCheck() { contactCharClassList.WakeResting(); }
    RoutineRef attackCheckRoutine_;
    // Room for contacts is that of every fighter's list (a crowded front raises it for all at once).
    void JoinContactRoom();
    SharedRoom<ContactList::Item>::Ticket contactTicket_;
    SharedRoom<ContactList::Seen>::Ticket seenTicket_;
    SharedRoom<ContactList::Tag>::Ticket tagTicket_;
    SharedRoom<ContactList*>::Ticket holderTicket_;
    RoutineRef rechargeRoutine_;         // the latest started
    std::uint32_t rechargeResets_ = 0;   // times attackRate_Recent was set from outside a recharge's count

private:
    void FireShell(bool projectile);
    void CrossCheckContacts(bool settled);  // see contactCrossCheck
    bool MayHold(const Character_Script* c) const;  // false: no item of the contact list holds c
    int rechargesRunning_ = 0;           // the building lands anew each battle and gains one more
};

inline CharacterRef::CharacterRef(Character_Script* character)
    : target_(character), life_(character ? character->gameObject()->generation() : 0) {}

inline Character_Script* CharacterRef::Get() const {
    return target_ && target_->gameObject()->generation() == life_ ? target_ : nullptr;
}
