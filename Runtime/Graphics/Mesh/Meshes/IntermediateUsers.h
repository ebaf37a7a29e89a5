#pragma once

#include <cstddef>

#include "Runtime/GameCode/LinkedList.h"

// What an asset tells the one-frame renderers drawing it.
enum IntermediateNotify
{
    kImNotifyAssetDeleted = 0,
    kImNotifyBoundsChanged = 1,
};

// A one-frame renderer as the asset it draws sees it. It links itself into the asset's list
// while it refers to the asset, so the asset can tell it before it goes away.
class IntermediateUser
{
public:
    // The asset is being cleaned up: forget it (the link is undone by the list).
    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;

protected:
    ~IntermediateUser() = default;
};

// The one-frame renderers that draw an asset (a mesh). The nodes belong to the users; the list
// only walks and unlinks them. Main thread, like the renderers' lists.
class IntermediateUsers
{
public:
    typedef ListNode<IntermediateUser> Node;

    void Add(Node& node) { m_Users.push_back(node); }

    // Code 0 tells every user the asset is deleted, code 1 that its bounds changed; other codes
    // tell nothing. A user may unlink itself while it is told.
    void Notify(IntermediateNotify code)
    {
        if (code != kImNotifyAssetDeleted && code != kImNotifyBoundsChanged)
            return;
        for (List<Node>::iterator it = m_Users.begin(); it != m_Users.end();)
        {
            List<Node>::iterator next = it;
            ++next;
            if (IntermediateUser* user = (*it).GetData())
            {
                if (code == kImNotifyAssetDeleted)
                    user->OnAssetDeleted();
                else
                    user->OnAssetBoundsChanged();
            }
            it = next;
        }
    }

    // Tells every user, then unlinks the ones still linked.
    void NotifyAndClear(IntermediateNotify code)
    {
        Notify(code);
        m_Users.clear();
    }

    bool IsEmpty() const { return m_Users.empty(); }
    size_t CountSlow() const { return m_Users.size_slow(); }

private:
    List<Node> m_Users;
};
