#pragma once

#include <algorithm>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Containers/dynamic_array.h"

class Object;
class UserList;

namespace Derud
{
// Delivers a message to one object when its class supports it (defined with the game object).
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);
}

// Two-way links from an object to the objects that use it (a mesh to its renderers), which carry
// a message from the used object to every user.
//
// Links are symmetric: a node knows its entry in its list; two linked lists each hold an entry
// for the other with the other's entry index. Owners clear their lists and nodes in their
// clean-up; the destructors clear as well, so a forgotten link never dangles. Main thread.
class UserListBase
{
public:
    struct Entry
    {
        UserListBase* other;
        // Index of the back entry on the other side; -1 when the other side is a node.
        int indexInOther;
    };

    Object& GetTarget() const { return m_Target; }

protected:
    explicit UserListBase(Object& target) : m_Target(target) {}
    UserListBase(const UserListBase&) = delete;
    UserListBase& operator=(const UserListBase&) = delete;

    Object& m_Target;

    friend class UserList;
};

// One user's link: belongs to at most one list.
class UserListNode : public UserListBase
{
public:
    explicit UserListNode(Object& target) : UserListBase(target) {}
    ~UserListNode() { Clear(); }

    // Unlinks the node (nothing when it is not linked).
    void Clear();
    bool IsConnected() const { return m_List != nullptr; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    UserList* m_List = nullptr;
    int m_Index = -1;

    friend class UserList;
};

class UserList : public UserListBase
{
public:
    explicit UserList(Object& target) : UserListBase(target), m_Users(kMemBaseObject) {}
    ~UserList() { Clear(); }

    // Links a node (moving it when it is linked elsewhere).
    void AddUser(UserListNode& node);
    // Links two lists to each other; each call adds one pair of entries.
    void AddUser(UserList& other);
    // Removes entry i by moving the last entry into its place and correcting the moved entry's
    // back index on its other side.
    void RemoveIndex(int index);
    // Unlinks every node and removes this list's entries from every linked list.
    void Clear();
    void Reserve(int count) { m_Users.reserve((size_t)count); }

    int size() const { return (int)m_Users.size(); }
    const Entry& GetEntry(int index) const { return m_Users[(size_t)index]; }

    // Calls visit(owner of the other side) for every entry from last to first. A receiver may
    // remove its own link (or one already visited) during its call: the others are each visited
    // once, because removal moves the last entry into the freed slot at or above the current
    // position. Removing a link not yet visited moves the last (already visited) entry down into
    // its slot, and that entry is visited again.
    template<class Visit>
    void VisitUsers(Visit&& visit)
    {
        int i = (int)m_Users.size();
        while (i > 0)
        {
            visit(m_Users[(size_t)(i - 1)].other->GetTarget());
            i = std::min(i - 1, (int)m_Users.size());
        }
    }

    // Delivers the message to the owner of every other side (only where the owner's class
    // supports it), with an all-zero argument in the first form.
    void SendMessage(const MessageIdentifier& message)
    {
        MessageData none;
        SendMessage(message, none);
    }
    void SendMessage(const MessageIdentifier& message, MessageData& data)
    {
        VisitUsers([&](Object& target) { Derud::SendMessageDirect(target, message, data); });
    }

private:
    dynamic_array<Entry> m_Users;

    friend class UserListNode;
};
