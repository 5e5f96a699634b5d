// Lists sharing one room: a crowd that outgrows it raises every registered list at once, so
// the next owner to meet such a crowd does not allocate; owners that go leave the registry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/shared_room.h"
#include "support/alloc_count.h"

namespace {

struct Owner {
    std::vector<int> list;
    SharedRoom<int>::Ticket ticket;
};

std::unique_ptr<Owner> Joined(SharedRoom<int>& room) {
    auto o = std::make_unique<Owner>();
    room.Join(o->list, o->ticket);
    return o;
}

void Fill(SharedRoom<int>& room, Owner& o, std::size_t n, std::size_t need = 0) {
    while (o.list.size() < n) {
        room.MakeRoom(o.list, [&] { return need; });
        o.list.push_back(static_cast<int>(o.list.size()));
    }
}

TEST(SharedRoom, ACrowdRaisesEveryListAtOnceAndOwnersThatGoLeave) {
    SharedRoom<int> room(4);
    auto a = Joined(room), b = Joined(room), c = Joined(room);
    EXPECT_GE(c->list.capacity(), 4u);

    // a meets a crowd of six: the room doubles, for the idle b and c too.
    Fill(room, *a, 6);
    EXPECT_EQ(room.room(), 8u);
    EXPECT_GE(b->list.capacity(), 8u);
    EXPECT_GE(c->list.capacity(), 8u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a->list[static_cast<std::size_t>(i)], i);  // kept through the move

    // Now c meets the same crowd: nothing is allocated.
    const std::size_t before = AllocCount::Now();
    Fill(room, *c, 8);
    EXPECT_EQ(AllocCount::Now(), before);

    // A copy of an owner is a new member. Owners go in any order, and the raise to what the
    // caller says the field needs still reaches everyone left.
    auto d = std::make_unique<Owner>(*b);
    room.Join(d->list, d->ticket);
    EXPECT_GE(d->list.capacity(), 8u);
    a.reset();  // d takes a's place in the registry
    d.reset();
    Fill(room, *b, 9, 30);
    EXPECT_EQ(room.room(), 30u);
    EXPECT_GE(c->list.capacity(), 30u);
    c.reset();
    Fill(room, *b, 31);
    EXPECT_EQ(room.room(), 60u);  // the caller's need is below double: double it is
}

TEST(SharedRoom, AListThatNeverJoinedGetsTheRoomWithoutRaisingIt) {
    SharedRoom<int> room(16);
    Owner stray;  // never joined
    Fill(room, stray, 10);
    EXPECT_EQ(room.room(), 16u);
    EXPECT_GE(stray.list.capacity(), 16u);
}

}  // namespace
