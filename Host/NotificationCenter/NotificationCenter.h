#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

// Named notifications delivered synchronously to their observers, in the order they were added.
// An observation is (observer, name, sender): a null sender observes every sender. Observers are
// identified by address only; the centre never owns them, and an observer removes itself before
// it goes away.
//
// Threads: main thread only (every poster in the shell runs there).
namespace host
{
struct Notification
{
    std::string name;
    const void* object = nullptr;  // the sender
    std::any userInfo;             // empty when the poster gave none
};

class NotificationCenter
{
public:
    typedef std::function<void(const Notification&)> Handler;

    static NotificationCenter& Default();

    void AddObserver(const void* observer, const std::string& name, const void* sender, Handler handler);
    // Every observation of `observer`.
    void RemoveObserver(const void* observer);
    // Observations of `observer` for `name` (any sender).
    void RemoveObserver(const void* observer, const std::string& name);
    void Post(const std::string& name, const void* object = nullptr, std::any userInfo = {});

    size_t ObservationCount(const void* observer) const;
    void Reset();

private:
    struct Observation
    {
        const void* observer;
        std::string name;
        const void* sender;
        Handler handler;
        unsigned id;
    };
    std::vector<Observation> m_Observations;
    unsigned m_NextId = 1;
};
}
