#include "Runtime/BaseClasses/UserList.h"

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveIndex(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = (int)m_Users.size();
    m_Users.push_back(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    int thisIndex = (int)m_Users.size();
    // Computed before either append: for a list linked to itself the two entries must still
    // point at each other.
    int otherIndex = (int)other.m_Users.size() + (&other == this ? 1 : 0);
    m_Users.push_back(Entry{&other, otherIndex});
    other.m_Users.push_back(Entry{this, thisIndex});
}

void UserList::RemoveIndex(int index)
{
    int last = (int)m_Users.size() - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        Entry moved = m_Users[(size_t)last];
        m_Users[(size_t)index] = moved;
        if (moved.indexInOther == -1)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Users[(size_t)moved.indexInOther].indexInOther = index;
    }
    m_Users.pop_back();
}

void UserList::Clear()
{
    // Take the entries from the back, so each removal on this side is the last entry and no
    // back index on another side needs correcting for it.
    while (!m_Users.empty())
    {
        Entry entry = m_Users.back();
        m_Users.pop_back();
        if (entry.indexInOther == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            UserList* other = static_cast<UserList*>(entry.other);
            if (other == this)
            {
                // A self-link: its partner entry is also in this list; remove it like any other.
                RemoveIndex(entry.indexInOther);
            }
            else
            {
                other->RemoveIndex(entry.indexInOther);
            }
        }
    }
}
