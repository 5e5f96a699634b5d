// Lists of one kind that a crowd can make long (every fighter's trigger partners, every
// fighter's contacts) share one room. Each list is registered for as long as its owner lives
// and is made with the room; when a crowd makes one outgrow it, the room grows for every list at
// once, idle pooled copies included, to what the caller says the field can need (or double).
// So a fight allocates only when a list outgrows that, and never because another copy happens
// to be the one in the pile. Owners do not move (behaviours live on the heap).
// Single-threaded, like the frame loop.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class SharedRoom {
public:
    explicit SharedRoom(std::size_t first) : room_(first) {}
    SharedRoom(const SharedRoom&) = delete;
    SharedRoom& operator=(const SharedRoom&) = delete;

    // A list's place in the registry, held by its owner next to the list.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(const Ticket&) {}  // a copy's list joins on its own
        Ticket& operator=(const Ticket&) { return *this; }
        ~Ticket() {
            if (room_) room_->Leave(*this);
        }

    private:
        friend class SharedRoom;
        SharedRoom* room_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t room() const { return room_; }

    // Registers `list` (its owner was just made) and gives it the room.
    void Join(std::vector<T>& list, Ticket& ticket) {
        if (ticket.room_) return;
        if (list.capacity() < room_) list.reserve(room_);
        ticket.room_ = this;
        ticket.index_ = members_.size();
        members_.push_back({&list, &ticket});
    }

    // Call before adding one to `list`: a full list raises the room for all, to `need` when
    // that is more than double. `need` is only asked for when the list is full.
    template <class Need>
    void MakeRoom(std::vector<T>& list, Need need) {
        if (list.size() < list.capacity()) return;
        if (list.capacity() < room_) {  // a list that never joined
            list.reserve(room_);
            return;
        }
        room_ = std::max<std::size_t>({2 * room_, list.capacity() + 1, need()});
        for (const Member& m : members_)
            if (m.list->capacity() < room_) m.list->reserve(room_);
        if (list.capacity() < room_) list.reserve(room_);
    }

private:
    struct Member {
        std::vector<T>* list;
        Ticket* ticket;
    };
    void Leave(Ticket& ticket) {
        Member& last = members_.back();
        last.ticket->index_ = ticket.index_;
        members_[ticket.index_] = last;
        members_.pop_back();
        ticket.room_ = nullptr;
    }

    std::size_t room_;
    std::vector<Member> members_;
};
