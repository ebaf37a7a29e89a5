#pragma once

#include <unordered_set>

class b2Contact;

// The per-contact disabled mark that lasts until the contact ends. Box2D 2.4.1 re-enables every
// contact at the start of each update, before the pre-solve callback, so a mark made once (by a
// collision callback or an effector) is held here and applied again in every pre-solve until the
// contact's end clears it.
//
// Owned by the world's contact listener; main thread only. The contacts are the library's: the
// set only compares their addresses and never dereferences a contact that has ended.
class Box2DDisabledContacts
{
public:
    // Marks a live contact disabled from now on until it ends (disables it at once too).
    void Disable(b2Contact* contact);
    bool IsDisabled(const b2Contact* contact) const;
    // From the listener's PreSolve: disables the contact again when it is marked.
    void PreSolve(b2Contact* contact) const;
    // From the listener's EndContact: the contact is going away, and so does its mark.
    void EndContact(const b2Contact* contact);
    void Clear() { m_Disabled.clear(); }
    int Count() const { return (int)m_Disabled.size(); }

private:
    std::unordered_set<const b2Contact*> m_Disabled;
};
