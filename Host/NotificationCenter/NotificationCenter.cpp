/*
 * Keeps observations in one list in the order they were added and calls the matching handlers
 * inside Post, on the poster's stack. Each observation gets a number when added; Post first
 * collects the numbers that match, then looks each one up again just before its call. That lets
 * handlers add, remove or post while a delivery is under way.
 */
#include "Host/NotificationCenter/NotificationCenter.h"

#include <algorithm>

namespace host
{
NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter s_Default;
    return s_Default;
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, const void* sender, Handler handler)
{
    // Nothing checks for duplicates: an observer added twice for a name is called twice.
    m_Observations.push_back(Observation{observer, name, sender, std::move(handler), m_NextId++});
}

void NotificationCenter::RemoveObserver(const void* observer)
{
    // remove_if keeps the remaining observations in order, which delivery order depends on.
    m_Observations.erase(std::remove_if(m_Observations.begin(), m_Observations.end(),
                                        [&](const Observation& o) { return o.observer == observer; }),
                         m_Observations.end());
}

void NotificationCenter::RemoveObserver(const void* observer, const std::string& name)
{
    m_Observations.erase(std::remove_if(m_Observations.begin(), m_Observations.end(),
                                        [&](const Observation& o) { return o.observer == observer && o.name == name; }),
                         m_Observations.end());
}

void NotificationCenter::Post(const std::string& name, const void* object, std::any userInfo)
{
    Notification notification{name, object, std::move(userInfo)};
    // Handlers may add or remove observations: deliver to the ones present at the post that are
    // still registered when their turn comes.
    std::vector<unsigned> ids;
    // A post with a null object reaches only observations with a null sender.
    for (const Observation& o : m_Observations)
        if (o.name == name && (o.sender == nullptr || o.sender == object))
            ids.push_back(o.id);
    for (unsigned id : ids)
    {
        auto it = std::find_if(m_Observations.begin(), m_Observations.end(), [&](const Observation& o) { return o.id == id; });
        if (it == m_Observations.end())
            continue;
        // The copy keeps the handler alive while it runs, since it may remove its own observation
        // or add one that makes the vector reallocate.
        Handler handler = it->handler;
        handler(notification);
    }
}

size_t NotificationCenter::ObservationCount(const void* observer) const
{
    return (size_t)std::count_if(m_Observations.begin(), m_Observations.end(),
                                 [&](const Observation& o) { return o.observer == observer; });
}

// The numbering goes on after a reset, so a post under way cannot mistake a newly added
// observation for one it collected.
void NotificationCenter::Reset() { m_Observations.clear(); }
}
