// Trigger bookkeeping. Every registered volume holds a slot (stable while it stays registered)
// and a proxy in an array kept sorted by min x; an insertion sort re-sorts it each step, which
// is near-linear because volumes move little between steps. Each slot keeps the slots it touched
// at the last step. Two volumes that have not changed still touch (or not) as they did, so a
// step only asks again for the volumes whose proxy changed: each looks up the other teams'
// proxies within its reach along x and compares what it finds with its list, which yields the
// exits and enters. A still pile costs nothing, however many pairs it holds. When most volumes
// moved and pairs are few (a small field on the move), a sweep over all of them is cheaper: it
// emits every touching pair, a radix sort orders them by slot, and a merge with the last sweep's
// list yields the news; that list is made again from the slots' partners when a sweep follows
// steps that did not keep it.
// Events carry the registration serials of their volumes: a volume removed (or removed and
// added again) never matches queued events, so forgetting it costs nothing.
#include "platform/trigger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/prefetch.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/shared_room.h"

namespace {

enum class Kind : std::uint8_t { Sphere, Circle, Box, Void, Removed };

constexpr float kInf = std::numeric_limits<float>::infinity();

// Room for partners made up front (a lane of forty fighting at once); a crowd that outgrows it
// raises the room of every list of its kind at once.
constexpr std::size_t kFirstPartnerRoom = 64;

// Every volume's own partner lists. Never destroyed: volumes may outlive any static.
template <class T>
SharedRoom<T>& PartnerRoom() {
    static auto* room = new SharedRoom<T>(kFirstPartnerRoom);
    return *room;
}

}  // namespace

struct TriggerSystem::State {
    // One side of a touching pair: the other slot, and where this slot sits in its list, so a
    // pair is taken out of both lists without a search (a pile's volume has hundreds).
    struct Partner {
        std::uint32_t slot;
        std::uint32_t at;
    };
    // One cache line each: every step reads each volume's slot (its partners live apart, in
    // partnersOf).
    struct alignas(64) Slot {
        TriggerVolume* volume = nullptr;
        std::uint32_t serial = 0;
        std::uint32_t proxy = 0;
        // What the proxy was last made from: an unmoved, unchanged volume keeps its proxy.
        bool made = false;
        std::uint32_t transformChanges = 0;
        TriggerVolume::Shape shape{};
        Vector3 center{};
        float radius = 0;
        Vector2 size{};
        bool fresh = true;  // registered since the last step: everything it touches is news
    };
    // World-space shape of one volume; r is the radius or, for a box, the half width, h the half height.
    struct Proxy {
        float minX = kInf, maxX = -kInf;
        float x = 0, y = 0, z = 0, r = 0, h = 0;
        std::uint32_t objectId = 0;
        std::uint32_t slot = 0;
        std::uint32_t serial = 0;
        Kind kind = Kind::Void;
        std::uint8_t team = 0;
    };
    struct Pair {
        std::uint32_t slotLo, slotHi;  // slotLo < slotHi
        std::uint32_t serialLo, serialHi;
        std::uint64_t Key() const { return (std::uint64_t{slotLo} << 32) | slotHi; }
    };
    struct Event {
        TriggerVolume* receiver;
        TriggerVolume* other;
        std::uint32_t receiverId, otherId;
        std::uint32_t receiverSerial, otherSerial;
        std::uint32_t receiverSlot, otherSlot;
        bool enter;
        bool fromStep;  // checked against the slots before delivery; removal exits are owed regardless
    };

    std::vector<Slot> slots;
    std::vector<std::vector<Partner>> partnersOf;  // by slot: the slots it touched at the last step, in no order
    std::vector<std::uint32_t> freeSlots;
    std::vector<Proxy> proxies;
    std::vector<Pair> previous, current, sorting;  // by slots; previous holds while swept
    std::vector<std::uint32_t> buckets;
    bool previousKept = true;
    std::size_t pairCount = 0;  // touching pairs at the last step
    std::vector<std::uint32_t> moved;  // this step's slots whose proxy changed
    std::vector<std::uint32_t> found;  // one moved volume's partners now
    std::vector<std::uint32_t> marks;  // by slot: the pass that last marked it
    std::vector<std::uint32_t> asked;  // by slot: the step it last asked in
    std::uint32_t pass = 0, step = 0;
    // One event list per nesting level: a handler may disable a volume, whose exits are delivered
    // at once while the outer list is still being walked.
    std::vector<std::unique_ptr<std::vector<Event>>> buffers;
    std::size_t depth = 0;
    std::uint32_t nextSerial = 0;
    int count = 0;
    std::size_t added = 0;
    bool holes = false;

    bool Valid(std::uint32_t slot, std::uint32_t serial) const {
        return slot < slots.size() && slots[slot].volume && slots[slot].serial == serial;
    }
    std::uint32_t SerialOf(const TriggerVolume* v) const {
        return slots[static_cast<std::size_t>(v->systemIndex_)].serial;
    }

    // Takes the event list of the next nesting level for as long as it lives.
    struct Level {
        State& state;
        std::vector<Event>& events;
        explicit Level(State& s) : state(s), events(s.Acquire()) {}
        ~Level() { --state.depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    };
    std::vector<Event>& Acquire() {
        if (depth == buffers.size()) buffers.push_back(std::make_unique<std::vector<Event>>());
        std::vector<Event>& b = *buffers[depth++];
        b.clear();
        return b;
    }

    bool StillOwed(const Event& e) const {
        if (!e.receiver) return false;  // a volume was destroyed meanwhile
        return !e.fromStep || (Valid(e.receiverSlot, e.receiverSerial) && Valid(e.otherSlot, e.otherSerial));
    }

    void Deliver(std::vector<Event>& list) {
        SortEvents(list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!StillOwed(list[i])) continue;
            const Event e = list[i];
            if (e.fromStep) {
                // Lists change as each side is told, so touching() never lists an untold partner.
                if (e.enter) {
                    Link(e.receiver, e.other);
                } else {
                    const auto& partners = e.receiver->touching_;
                    auto it = std::find(partners.begin(), partners.end(), e.other);
                    if (it != partners.end()) Unlink(e.receiver, static_cast<std::uint32_t>(it - partners.begin()));
                }
            }
            const auto& behaviours = e.receiver->gameObject()->behaviours();
            for (std::size_t k = 0; k < behaviours.size(); ++k) {
                Behaviour* b = behaviours[k].get();
                if (e.enter)
                    b->OnTriggerEnter(e.other);
                else
                    b->OnTriggerExit(e.other);
                if (!StillOwed(list[i])) break;
            }
        }
    }

    // Exits first, then by the two ids as one number; serials part only the volumes of one object
    // pair. A crowd's news is long and its events are large: their keys are sorted, then the
    // events are put in that order once.
    struct Order {
        std::uint64_t key;
        std::uint32_t index;
    };
    std::vector<Order> orders;
    std::vector<Event> eventScratch;
    void SortEvents(std::vector<Event>& list) {
        const auto exitsEnd = std::partition(list.begin(), list.end(), [](const Event& e) { return !e.enter; });
        const auto key = [](const Event& e) { return std::uint64_t{e.receiverId} << 32 | e.otherId; };
        const auto bySerials = [](const Event& a, const Event& b) {
            return std::tie(a.receiverSerial, a.otherSerial) < std::tie(b.receiverSerial, b.otherSerial);
        };
        const std::size_t n = list.size();
        if (n < 32 || n > orders.capacity() || n > eventScratch.capacity()) {
            const auto byIds = [&](const Event& a, const Event& b) { return key(a) != key(b) ? key(a) < key(b) : bySerials(a, b); };
            std::sort(list.begin(), exitsEnd, byIds);
            std::sort(exitsEnd, list.end(), byIds);
            return;
        }
        orders.clear();
        for (std::size_t i = 0; i < n; ++i) orders.push_back({key(list[i]), static_cast<std::uint32_t>(i)});
        const auto byKey = [&](const Order& a, const Order& b) {
            return a.key != b.key ? a.key < b.key : bySerials(list[a.index], list[b.index]);
        };
        const auto split = orders.begin() + (exitsEnd - list.begin());
        std::sort(orders.begin(), split, byKey);
        std::sort(split, orders.end(), byKey);
        eventScratch.clear();
        for (const Order& o : orders) eventScratch.push_back(list[o.index]);
        std::copy(eventScratch.begin(), eventScratch.end(), list.begin());
    }

    // Partner lists of a crowd outgrow their first room: the room grows for every volume at
    // once (see PartnerRoom), so a long fight stops allocating.
    template <class T>
    void Append(std::vector<T>& list, T v) {
        PartnerRoom<T>().MakeRoom(list, [&] { return PartnersPossible(list.size()); });
        list.push_back(v);
    }
    // `receiver` was told it touches `other`.
    void Link(TriggerVolume* receiver, TriggerVolume* other) {
        Append(receiver->touching_, other);
        Append(receiver->touchingAt_, static_cast<std::uint32_t>(other->toldAbout_.size()));
        Append(other->toldAbout_, TriggerVolume::Told{receiver, static_cast<std::uint32_t>(receiver->touching_.size() - 1)});
    }
    // Takes receiver->touching_[i] out of both lists; the last of each list fills the gap and its
    // other side learns where it went.
    static void Unlink(TriggerVolume* receiver, std::uint32_t i) {
        TriggerVolume* other = receiver->touching_[i];
        std::vector<TriggerVolume::Told>& told = other->toldAbout_;
        const std::uint32_t j = receiver->touchingAt_[i];
        told[j] = told.back();
        told.pop_back();
        if (j < told.size()) told[j].volume->touchingAt_[told[j].at] = j;
        receiver->touching_[i] = receiver->touching_.back();
        receiver->touchingAt_[i] = receiver->touchingAt_.back();
        receiver->touching_.pop_back();
        receiver->touchingAt_.pop_back();
        if (i < receiver->touching_.size()) receiver->touching_[i]->toldAbout_[receiver->touchingAt_[i]].at = i;
    }
    // Every pair of `v` goes, whichever side holds it.
    static void UnlinkAll(TriggerVolume* v) {
        while (!v->touching_.empty()) Unlink(v, static_cast<std::uint32_t>(v->touching_.size() - 1));
        while (!v->toldAbout_.empty()) Unlink(v->toldAbout_.back().volume, v->toldAbout_.back().at);
    }
    // The most partners one volume of this field can have: every volume in play but its own
    // team's (a lone volume facing the largest side); yet no more than eight times the crowd that
    // asks, so one crowded corner of a large field does not give every volume room for all of it.
    std::size_t PartnersPossible(std::size_t crowd) const {
        std::array<std::size_t, 256> perTeam{};
        std::size_t all = 0;
        for (const Slot& slot : slots)
            if (slot.volume) {
                ++perTeam[slot.volume->team];
                ++all;
            }
        std::size_t most = 0;
        for (std::size_t t = 0; t < perTeam.size(); ++t)
            if (perTeam[t]) most = std::max(most, t == 0 ? all : all - perTeam[t]);
        return std::min(most, 8 * crowd);
    }

    // Every slot's partner list has the same room; when a crowd fills one, all grow at once to
    // what this field can need, so a pile still growing does not make them grow again.
    std::size_t partnerRoom = kFirstPartnerRoom;
    void MakePartnerRoom(const std::vector<Partner>& list) {
        if (list.size() < list.capacity()) return;
        partnerRoom = std::max({2 * partnerRoom, list.capacity() + 1, PartnersPossible(list.size())});
        for (std::vector<Partner>& partners : partnersOf)
            if (partners.capacity() < partnerRoom) partners.reserve(partnerRoom);
    }
    void AddPair(std::uint32_t a, std::uint32_t b) {
        MakePartnerRoom(partnersOf[a]);
        MakePartnerRoom(partnersOf[b]);
        std::vector<Partner>& pa = partnersOf[a];
        std::vector<Partner>& pb = partnersOf[b];
        pa.push_back({b, static_cast<std::uint32_t>(pb.size())});
        pb.push_back({a, static_cast<std::uint32_t>(pa.size() - 1)});
    }
    // Takes entry i of `slot`'s list out: the last entry fills the gap and its other side
    // learns where it went.
    void DropEntry(std::uint32_t slot, std::uint32_t i) {
        std::vector<Partner>& list = partnersOf[slot];
        list[i] = list.back();
        list.pop_back();
        if (i < list.size()) partnersOf[list[i].slot][list[i].at].at = i;
    }
    // The pair of `slot` and its i-th partner leaves both lists.
    void DropPair(std::uint32_t slot, std::uint32_t i) {
        const Partner p = partnersOf[slot][i];
        DropEntry(p.slot, p.at);
        DropEntry(slot, i);
    }
    void DropPairOf(std::uint32_t a, std::uint32_t b) {
        // Search the shorter side; its entry names the other's.
        if (partnersOf[b].size() < partnersOf[a].size()) std::swap(a, b);
        const std::vector<Partner>& list = partnersOf[a];
        for (std::uint32_t i = 0; i < list.size(); ++i)
            if (list[i].slot == b) return DropPair(a, i);
    }

    // Leaves the sweep and frees the slot; the lists are the caller's business.
    void Detach(TriggerVolume* v) {
        auto slot = static_cast<std::uint32_t>(v->systemIndex_);
        Slot& s = slots[slot];
        proxies[s.proxy].kind = Kind::Removed;
        // Its partners forget it now; a volume that comes back in this slot starts afresh.
        std::vector<Partner>& partners = partnersOf[slot];
        for (const Partner& p : partners) DropEntry(p.slot, p.at);
        pairCount -= partners.size();
        partners.clear();
        holes = true;
        s.volume = nullptr;
        freeSlots.push_back(slot);
        v->systemIndex_ = -1;
        v->system_ = nullptr;
        --count;
    }

    // Remakes a proxy that may have changed; true when it was made again (whether or not it
    // came out the same: asking again for an unmoved volume only finds what it had).
    bool Refresh(Proxy& p) {
        Slot& slot = slots[p.slot];
        const TriggerVolume* v = slot.volume;
        const bool newTeam = p.team != v->team;
        p.team = v->team;
        const Transform& t = v->gameObject()->transform();
        // A canvas-space volume follows its widgets' layout, which moves without its transform.
        if (!v->canvasSpace && slot.made && t.keepsPositionAndScale() && t.changeCount() == slot.transformChanges &&
            slot.shape == v->shape && slot.center == v->center && slot.radius == v->radius && slot.size == v->size)
            return newTeam;
        Vector3 scale, c;
        Vector2 pivot, flat;
        if (v->canvasSpace && v->Is2D() && CanvasPlacementOf(*v->gameObject(), pivot, flat)) {
            scale = {flat.x, flat.y, 1};
            c = Vector3{pivot.x, pivot.y, 0} + Vector3::Scale(v->center, scale);
        } else {
            scale = t.lossyScale();
            c = t.position() + Vector3::Scale(v->center, scale);
        }
        float ax = std::fabs(scale.x), ay = std::fabs(scale.y), az = std::fabs(scale.z);
        float radius = std::max(v->radius, 0.0f);
        p.objectId = v->gameObject()->id();
        p.serial = slots[p.slot].serial;
        p.x = c.x;
        p.y = c.y;
        p.z = v->Is2D() ? 0.0f : c.z;
        switch (v->shape) {
            case TriggerVolume::Shape::Sphere:
                p.kind = Kind::Sphere;
                p.r = radius * std::max({ax, ay, az});
                p.h = p.r;
                break;
            case TriggerVolume::Shape::Circle2D:
                p.kind = Kind::Circle;
                p.r = radius * std::max(ax, ay);
                p.h = p.r;
                break;
            case TriggerVolume::Shape::Box2D:
                p.kind = Kind::Box;
                p.r = std::fabs(v->size.x) * ax * 0.5f;
                p.h = std::fabs(v->size.y) * ay * 0.5f;
                break;
        }
        p.minX = p.x - p.r;
        p.maxX = p.x + p.r;
        slot.made = true;
        slot.transformChanges = t.changeCount();
        slot.shape = v->shape;
        slot.center = v->center;
        slot.radius = v->radius;
        slot.size = v->size;
        // A broken transform must not poison the order of the sweep: such a volume touches nothing.
        if (!std::isfinite(p.minX) || !std::isfinite(p.maxX) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            !std::isfinite(p.h)) {
            p.kind = Kind::Void;
            p.minX = kInf;
            p.maxX = -kInf;
        }
        return true;
    }

    // Insertion sort for data that is nearly in order already; past a budget of moves (a mass
    // teleport) it finishes with a real sort.
    template <class T, class Less>
    static void SortNearlySorted(std::vector<T>& v, Less less) {
        const std::size_t n = v.size();
        std::size_t moves = 0, budget = 8 * n + 1024;
        for (std::size_t i = 1; i < n; ++i) {
            if (!less(v[i], v[i - 1])) continue;
            T item = v[i];
            std::size_t j = i;
            while (j > 0 && less(item, v[j - 1])) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = item;
            moves += i - j;
            if (moves > budget) {
                std::sort(v.begin(), v.end(), less);
                return;
            }
        }
    }

    void SortProxies() {
        auto byMinX = [](const Proxy& a, const Proxy& b) { return a.minX < b.minX; };
        // Many newcomers (a scene being built) sit at the end; sorting all at once is cheaper.
        if (added > 32 && added * 8 > proxies.size())
            std::sort(proxies.begin(), proxies.end(), byMinX);
        else
            SortNearlySorted(proxies, byMinX);
        added = 0;
        for (std::size_t i = 0; i < proxies.size(); ++i) slots[proxies[i].slot].proxy = static_cast<std::uint32_t>(i);
    }

    // Touching means the gap is not positive: distance <= sum of radii, boxes sharing an edge touch.
    static bool Touch(const Proxy& a, const Proxy& b) {
        if (a.kind == Kind::Sphere || b.kind == Kind::Sphere) {
            if (a.kind != b.kind) return false;  // spheres only meet spheres
            float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, s = a.r + b.r;
            return dx * dx + dy * dy + dz * dz <= s * s;
        }
        if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
            float dx = a.x - b.x, dy = a.y - b.y, s = a.r + b.r;
            return dx * dx + dy * dy <= s * s;
        }
        if (a.kind == Kind::Box && b.kind == Kind::Box)
            return std::fabs(a.x - b.x) <= a.r + b.r && std::fabs(a.y - b.y) <= a.h + b.h;
        const Proxy& circle = a.kind == Kind::Circle ? a : b;
        const Proxy& box = a.kind == Kind::Circle ? b : a;
        float qx = std::clamp(circle.x, box.x - box.r, box.x + box.r);
        float qy = std::clamp(circle.y, box.y - box.h, box.y + box.h);
        float dx = circle.x - qx, dy = circle.y - qy;
        return dx * dx + dy * dy <= circle.r * circle.r;
    }

    // Stamps that only ever match their own pass: when the count wraps, the old marks go.
    static void NextPass(std::vector<std::uint32_t>& stamps, std::uint32_t& count) {
        if (++count != 0) return;
        std::fill(stamps.begin(), stamps.end(), 0u);
        count = 1;
    }

    // This step's proxies of one team, by min x, and the widest of them along x.
    struct Group {
        std::uint8_t team = 0;
        float span = 0;
        std::vector<Proxy> list;
    };
    std::vector<Group> groups;  // kept between steps, so their room stays

    void MakeGroups() {
        for (Group& g : groups) {
            g.list.clear();
            g.span = 0;
            if (g.list.capacity() < proxies.size()) g.list.reserve(proxies.capacity());
        }
        for (const Proxy& p : proxies) {
            if (p.kind == Kind::Void) continue;  // touches nothing (and sorts last)
            std::size_t g = 0;
            while (g < groups.size() && groups[g].team != p.team) ++g;
            if (g == groups.size()) {
                groups.emplace_back();
                groups.back().team = p.team;
                groups.back().list.reserve(proxies.capacity());
            }
            groups[g].list.push_back(p);
            groups[g].span = std::max(groups[g].span, p.maxX - p.minX);
        }
    }

    // Volumes of one team other than 0 never meet.
    static bool Meet(std::uint8_t a, std::uint8_t b) { return a == 0 || a != b; }

    // The slots a volume touches now, from the proxies of every team it meets whose spans along
    // x overlap its own.
    void FindPartners(const Proxy& v) {
        found.clear();
        if (v.kind == Kind::Void) return;
        for (const Group& g : groups) {
            if (!Meet(v.team, g.team)) continue;
            // Whatever reaches v.minX starts at most the widest span before it (with a margin for rounding).
            const float from = v.minX - g.span - (std::fabs(v.minX) + g.span) * 1e-5f;
            auto it = std::lower_bound(g.list.begin(), g.list.end(), from,
                                       [](const Proxy& p, float x) { return p.minX < x; });
            for (; it != g.list.end() && it->minX <= v.maxX; ++it) {
                const Proxy& u = *it;
                // An object does not touch itself; touching means the gap is not positive.
                // A volume asked earlier in this step has settled its pair with this one.
                if (u.maxX < v.minX || asked[u.slot] == step || u.objectId == v.objectId || !Touch(v, u)) continue;
                found.push_back(u.slot);
            }
        }
    }

    // A step costs about this much either way: asking for each moved volume, or sweeping all.
    bool SweepIsCheaper() const { return moved.size() * 4 > proxies.size() + pairCount; }

    void Emit(const Proxy& a, const Proxy& b) {
        // An object does not touch itself.
        if (b.objectId == a.objectId || !Touch(a, b)) return;
        if (a.slot < b.slot)
            current.push_back({a.slot, b.slot, a.serial, b.serial});
        else
            current.push_back({b.slot, a.slot, b.serial, a.serial});
    }

    // Team 0 meets itself; other teams only meet each other.
    void SweepWithin(const std::vector<Proxy>& list) {
        for (std::size_t i = 0, n = list.size(); i < n; ++i)
            for (std::size_t j = i + 1; j < n && list[j].minX <= list[i].maxX; ++j) Emit(list[i], list[j]);
    }

    // Two teams' lists walked together by min x: each proxy meets the other list's proxies that
    // start within its reach and have not been walked yet, so a pile's own side is never visited.
    void SweepBetween(const std::vector<Proxy>& a, const std::vector<Proxy>& b) {
        std::size_t i = 0, j = 0;
        const std::size_t na = a.size(), nb = b.size();
        while (i < na && j < nb) {
            if (a[i].minX <= b[j].minX) {
                const Proxy& p = a[i++];
                for (std::size_t k = j; k < nb && b[k].minX <= p.maxX; ++k) Emit(p, b[k]);
            } else {
                const Proxy& p = b[j++];
                for (std::size_t k = i; k < na && a[k].minX <= p.maxX; ++k) Emit(p, a[k]);
            }
        }
    }

    void Sweep() {
        current.clear();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].team == 0) SweepWithin(groups[g].list);
            for (std::size_t h = g + 1; h < groups.size(); ++h) SweepBetween(groups[g].list, groups[h].list);
        }
    }

    // Orders pairs by their slots: least significant digit first, two digits for the fields of
    // today (a few thousand slots), each pass a count and a scatter.
    void SortPairs(std::vector<Pair>& list) {
        const auto byKey = [](const Pair& a, const Pair& b) { return a.Key() < b.Key(); };
        int bits = 1;
        while ((std::size_t{1} << bits) < slots.size()) ++bits;
        if (list.size() < 512 || bits > 16) {
            std::sort(list.begin(), list.end(), byKey);
            return;
        }
        const int keyBits = 2 * bits;
        const int passes = (keyBits + 10) / 11;
        const int digitBits = (keyBits + passes - 1) / passes;
        const std::uint32_t digits = 1u << digitBits, mask = digits - 1;
        buckets.resize(digits);
        sorting.resize(list.size());
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = pass * digitBits;
            auto digit = [&](const Pair& p) { return ((p.slotLo << bits | p.slotHi) >> shift) & mask; };
            std::fill(buckets.begin(), buckets.end(), 0u);
            for (const Pair& p : list) ++buckets[digit(p)];
            std::uint32_t at = 0;
            for (std::uint32_t& b : buckets) at += std::exchange(b, at);
            for (const Pair& p : list) sorting[buckets[digit(p)]++] = p;
            list.swap(sorting);
        }
    }

    // The last step's pairs from the slots' partners, for a sweep after steps that asked instead.
    void KeepPrevious() {
        previous.clear();
        for (std::uint32_t slot = 0; slot < slots.size(); ++slot)
            for (const Partner& p : partnersOf[slot])
                if (slot < p.slot) previous.push_back({slot, p.slot, slots[slot].serial, slots[p.slot].serial});
        SortPairs(previous);
    }

    bool Live(const Pair& p) const { return Valid(p.slotLo, p.serialLo) && Valid(p.slotHi, p.serialHi); }

    void Pairing(std::vector<Event>& out, std::uint32_t a, std::uint32_t b, bool enter) {
        QueuePair(out, a, b, enter);
        if (enter) {
            AddPair(a, b);
            ++pairCount;
        } else {
            DropPairOf(a, b);
            --pairCount;
        }
    }

    // Previous pairs missing now are exits, new pairs are enters. A previous pair whose volumes
    // left play (its exits told then, or a new volume in its slot) is dropped without a word.
    void Diff(std::vector<Event>& out) {
        std::size_t i = 0, j = 0;
        const std::size_t np = previous.size(), nc = current.size();
        while (i < np || j < nc) {
            if (j == nc || (i < np && previous[i].Key() < current[j].Key())) {
                if (Live(previous[i])) Pairing(out, previous[i].slotLo, previous[i].slotHi, false);
                ++i;
            } else if (i == np || current[j].Key() < previous[i].Key()) {
                Pairing(out, current[j].slotLo, current[j].slotHi, true);
                ++j;
            } else {
                // This step's pairs carry the serials the slots hold now, so a pair whose serials
                // match last step's is the same two volumes: a pile's staying pairs cost no lookup.
                const Pair &was = previous[i], &now = current[j];
                if (was.serialLo != now.serialLo || was.serialHi != now.serialHi)
                    Pairing(out, now.slotLo, now.slotHi, true);  // the slot's new volume
                ++i;
                ++j;
            }
        }
    }

    void QueuePair(std::vector<Event>& out, std::uint32_t slotA, std::uint32_t slotB, bool enter) const {
        const Slot &sa = slots[slotA], &sb = slots[slotB];
        TriggerVolume* a = sa.volume;
        TriggerVolume* b = sb.volume;
        std::uint32_t ia = a->gameObject()->id(), ib = b->gameObject()->id();
        out.push_back({a, b, ia, ib, sa.serial, sb.serial, slotA, slotB, enter, true});
        out.push_back({b, a, ib, ia, sb.serial, sa.serial, slotB, slotA, enter, true});
    }

    // Partners gone since the last step are exits, new ones enters; both lists are mended at
    // once, so a moved partner asked later finds this pair settled.
    void Requery(std::uint32_t slot, std::vector<Event>& out) {
        FindPartners(proxies[slots[slot].proxy]);
        const std::vector<Partner>& mine = partnersOf[slot];
        NextPass(marks, pass);
        for (std::uint32_t u : found) marks[u] = pass;
        for (std::uint32_t i = 0; i < mine.size();) {
            const std::uint32_t u = mine[i].slot;
            if (marks[u] == pass || asked[u] == step) {
                ++i;
                continue;
            }
            QueuePair(out, slot, u, false);
            DropPair(slot, i);
            --pairCount;
        }
        NextPass(marks, pass);
        for (const Partner& p : mine) marks[p.slot] = pass;
        for (std::uint32_t u : found) {
            if (marks[u] == pass) continue;
            QueuePair(out, slot, u, true);
            AddPair(u, slot);
            ++pairCount;
        }
        asked[slot] = step;
    }
};

// ---- TriggerVolume ----

TriggerVolume::~TriggerVolume() {
    if (system_) system_->Forget(this);
}

void TriggerVolume::JoinPartnerRoom() {
    PartnerRoom<TriggerVolume*>().Join(touching_, touchingTicket_);
    PartnerRoom<std::uint32_t>().Join(touchingAt_, touchingAtTicket_);
    PartnerRoom<Told>().Join(toldAbout_, toldAboutTicket_);
}

void TriggerVolume::OnEnable() {
    TriggerSystem::Of(Engine::Current()).Add(this);
}

void TriggerVolume::OnDisable() {
    if (system_) system_->Remove(this);
}

void TriggerVolume::OnDestroy() {
    if (system_) system_->Remove(this);
}

// ---- TriggerSystem ----

TriggerSystem::TriggerSystem() : state_(std::make_unique<State>()) {}

TriggerSystem::~TriggerSystem() {
    for (State::Slot& s : state_->slots) {
        if (!s.volume) continue;
        s.volume->system_ = nullptr;
        s.volume->systemIndex_ = -1;
        s.volume->touching_.clear();
        s.volume->touchingAt_.clear();
        s.volume->toldAbout_.clear();
    }
}

TriggerSystem& TriggerSystem::Of(Engine& engine) {
    if (TriggerSystem* found = engine.FindSystem<TriggerSystem>()) return *found;
    auto made = std::make_unique<TriggerSystem>();
    TriggerSystem& ref = *made;
    engine.AddSystem(std::move(made));
    return ref;
}

int TriggerSystem::volumeCount() const { return state_->count; }

void TriggerSystem::Add(TriggerVolume* v) {
    if (v->system_) return;
    State& s = *state_;
    std::uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.slots.size());
        s.slots.emplace_back();
        s.partnersOf.emplace_back();
        // Every slot may be free at once: the free list never grows when volumes leave play.
        if (s.freeSlots.capacity() < s.slots.capacity()) s.freeSlots.reserve(s.slots.capacity());
        // Room for a crowded front's overlaps, grown with the volumes (made at start-up or when a
        // pool grows), so the pair lists never grow during a fight.
        const std::size_t room = s.slots.size() * 16;
        if (s.current.capacity() < room) {
            s.current.reserve(2 * room);
            s.previous.reserve(2 * room);
            s.sorting.reserve(2 * room);
            // A step's news: two events for each pair that begins or ends.
            if (s.buffers.empty()) s.buffers.push_back(std::make_unique<std::vector<State::Event>>());
            s.buffers[0]->reserve(4 * room);
            s.orders.reserve(4 * room);
            s.eventScratch.reserve(4 * room);
        }
        if (s.marks.size() < s.slots.capacity()) {
            s.marks.resize(s.slots.capacity(), 0);
            s.asked.resize(s.slots.capacity(), 0);
            s.moved.reserve(s.slots.capacity());
            s.found.reserve(s.slots.capacity());
        }
        s.partnersOf.back().reserve(s.partnerRoom);
        // Every slot may be freed at once (a wave dying together): the free list has room for all.
        if (s.freeSlots.capacity() < s.slots.size()) s.freeSlots.reserve(2 * s.slots.size());
    }
    State::Slot& entry = s.slots[slot];
    entry.made = false;
    entry.fresh = true;
    entry.volume = v;
    entry.serial = ++s.nextSerial;
    entry.proxy = static_cast<std::uint32_t>(s.proxies.size());
    State::Proxy p;
    p.slot = slot;
    s.proxies.push_back(p);  // placed by the next step's sort; touches nothing before then
    ++s.added;
    ++s.count;
    v->system_ = this;
    v->systemIndex_ = static_cast<int>(slot);
}

void TriggerSystem::Remove(TriggerVolume* v) {
    if (v->system_ != this) return;
    State& s = *state_;
    std::uint32_t ownSerial = s.SerialOf(v);
    auto ownSlot = static_cast<std::uint32_t>(v->systemIndex_);
    std::uint32_t ownId = v->gameObject()->id();
    State::Level level(s);
    std::vector<State::Event>& owed = level.events;
    for (TriggerVolume* p : v->touching_) {
        auto pSlot = static_cast<std::uint32_t>(p->systemIndex_);
        owed.push_back({v, p, ownId, p->gameObject()->id(), ownSerial, s.SerialOf(p), ownSlot, pSlot, false, false});
    }
    for (const TriggerVolume::Told& t : v->toldAbout_) {
        TriggerVolume* p = t.volume;
        auto pSlot = static_cast<std::uint32_t>(p->systemIndex_);
        owed.push_back({p, v, p->gameObject()->id(), ownId, s.SerialOf(p), ownSerial, pSlot, ownSlot, false, false});
    }
    State::UnlinkAll(v);
    s.Detach(v);
    s.Deliver(owed);
}

void TriggerSystem::Forget(TriggerVolume* v) {
    State& s = *state_;
    if (v->system_ == this) {
        State::UnlinkAll(v);
        s.Detach(v);
    }
    // Destroyed in the middle of a delivery: nothing may reach it or name it any more.
    for (std::size_t d = 0; d < s.depth; ++d)
        for (State::Event& e : *s.buffers[d])
            if (e.receiver == v || e.other == v) e.receiver = nullptr;
}

void TriggerSystem::OnObjectRetired(SceneObject* root) {
    // Volumes under an inactive root had their OnDisable and are not registered.
    if (!root || !root->activeInHierarchy()) return;
    State& s = *state_;
    // Indexes, not references: exits delivered here may add or remove volumes.
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
        TriggerVolume* v = s.slots[i].volume;
        if (v && v->gameObject()->IsDescendantOf(root)) Remove(v);
    }
}

void TriggerSystem::PhysicsStep() {
    State& s = *state_;
    if (s.holes) {
        auto end = std::remove_if(s.proxies.begin(), s.proxies.end(),
                                  [](const State::Proxy& p) { return p.kind == Kind::Removed; });
        s.proxies.erase(end, s.proxies.end());
        s.holes = false;
    }
    s.moved.clear();
    State::NextPass(s.asked, s.step);
    // Proxies go by x, their volumes lie anywhere: each volume, then its object, is asked for a
    // few proxies ahead (see prefetch.h).
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0, n = s.proxies.size(); i < n; ++i) {
        if (i + 3 * kAhead < n) Prefetch(&s.slots[s.proxies[i + 3 * kAhead].slot]);
        if (i + 2 * kAhead < n) Prefetch(s.slots[s.proxies[i + 2 * kAhead].slot].volume);
        if (i + kAhead < n)
            if (const TriggerVolume* v = s.slots[s.proxies[i + kAhead].slot].volume) Prefetch(&v->gameObject()->transform());
        State::Proxy& p = s.proxies[i];
        State::Slot& slot = s.slots[p.slot];
        if (s.Refresh(p) || slot.fresh) s.moved.push_back(p.slot);
        slot.fresh = false;
    }
    s.SortProxies();
    s.MakeGroups();
    State::Level level(s);
    if (s.SweepIsCheaper()) {
        if (!s.previousKept) s.KeepPrevious();
        s.Sweep();
        s.SortPairs(s.current);
        s.Diff(level.events);
        s.previous.swap(s.current);
        s.previousKept = true;
    } else {
        for (std::uint32_t slot : s.moved) s.Requery(slot, level.events);
        s.previousKept = false;
    }
    s.Deliver(level.events);
}
