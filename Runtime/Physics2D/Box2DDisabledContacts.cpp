/*
 * Keeps the addresses of disabled contacts in a set, so marking one twice is harmless, and erasing
 * one that was never marked does nothing.
 */
#include "Runtime/Physics2D/Box2DDisabledContacts.h"

#include <box2d/b2_contact.h>

void Box2DDisabledContacts::Disable(b2Contact* contact)
{
    m_Disabled.insert(contact);
    contact->SetEnabled(false);
}

bool Box2DDisabledContacts::IsDisabled(const b2Contact* contact) const
{
    return m_Disabled.count(contact) != 0;
}

void Box2DDisabledContacts::PreSolve(b2Contact* contact) const
{
    if (IsDisabled(contact))
        contact->SetEnabled(false);
}

void Box2DDisabledContacts::EndContact(const b2Contact* contact)
{
    m_Disabled.erase(contact);
}
