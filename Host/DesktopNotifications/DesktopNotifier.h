#pragma once

#include <cstdint>
#include <string>

// The desktop's notification service as the application's local notifications use it: a
// notice shown at once, and withdrawn by the id the notifier gave it. The backend over the
// session bus is DBusDesktopNotifier.
//
// Main thread.
namespace host
{
struct DesktopNotice
{
    std::string appName;
    std::string summary;
    std::string body;
    // The freedesktop sound theme's name; empty: silent.
    std::string soundName;
    // The label of the notice's default action; empty: no action.
    std::string actionLabel;
};

class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    // Whether a notification service answers now.
    virtual bool IsAvailable() { return false; }
    // The notifier's id of the notice; 0 when no service takes it.
    virtual uint32_t Show(const DesktopNotice& notice) { (void)notice; return 0; }
    // Takes a shown notice down; nothing for an id the desktop no longer shows.
    virtual void Withdraw(uint32_t id) { (void)id; }
    // Handles what the service answered meanwhile; called once per frame.
    virtual void Poll() {}
};

// The notifier in use; never null (one without a service when none is set). Not owned.
DesktopNotifier& GetDesktopNotifier();
void SetDesktopNotifier(DesktopNotifier* notifier);
}
