// Native bodies of Runner/EngineNotifications.cs: a local notification service that keeps what
// the script classes schedule, present and cancel (while it is in use, new notifications hold a
// record), and received notifications handed over as the shell hands them to the engine. Main
// thread.

#include <algorithm>
#include <any>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Derud/LocalNotificationsShell.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/DesktopNotifications/DBusDesktopNotifier.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
class RecordingNotifications : public LocalNotificationService
{
public:
    void Schedule(const LocalNotificationRecord& record) override
    {
        scheduled.push_back(record);
        calls += "schedule " + Body(record) + "\n";
    }
    void PresentNow(const LocalNotificationRecord& record) override { calls += "present " + Body(record) + "\n"; }
    // The scheduled copies of the same alert at the same moment.
    void Cancel(const LocalNotificationRecord& record) override
    {
        scheduled.erase(std::remove_if(scheduled.begin(), scheduled.end(),
                                       [&record](const LocalNotificationRecord& s) {
                                           return s.alertBody == record.alertBody && s.fireDate == record.fireDate;
                                       }),
                        scheduled.end());
        calls += "cancel " + Body(record) + "\n";
    }
    void CancelAll() override
    {
        scheduled.clear();
        calls += "cancel all\n";
    }
    std::vector<LocalNotificationRecord> Scheduled() const override { return scheduled; }
    const char* DefaultSoundName() const override { return "UILocalNotificationDefaultSoundName"; }

    std::vector<LocalNotificationRecord> scheduled;
    std::string calls;

private:
    static std::string Body(const LocalNotificationRecord& record) { return record.alertBody ? *record.alertBody : "(none)"; }
};
std::unique_ptr<RecordingNotifications> gNotifications;

void UseRecordingNotifications()
{
    InstallShellLocalNotifications(false);
    gNotifications = std::make_unique<RecordingNotifications>();
    SetLocalNotificationService(gNotifications.get());
}

void UseNoNotifications()
{
    InstallShellLocalNotifications(false);
    SetLocalNotificationService(nullptr);
    gNotifications.reset();
}

// The player's own service, as its start-up installs it.
void UseShellNotifications()
{
    UseNoNotifications();
    InstallShellLocalNotifications(true);
}

ScriptingString* TakeNotificationCalls()
{
    std::string text;
    if (gNotifications)
        text.swap(gNotifications->calls);
    return scripting_string_new(text.c_str());
}

// A private bus with dbusmock's notification daemon on it, the desktop notifier over it.
std::unique_ptr<dbustest::PrivateBus> gBus;
std::unique_ptr<host::DBusDesktopNotifier> gNotifier;
std::string gBusCalls;

void StopNotificationBus()
{
    host::SetDesktopNotifier(nullptr);
    gNotifier.reset();
    gBus.reset();
}

// The empty text when the bus and its daemon run, else why not.
ScriptingString* StartNotificationBus(unsigned char withDaemon)
{
    StopNotificationBus();
    gBus = std::make_unique<dbustest::PrivateBus>();
    std::string error;
    if (!gBus->Start(error))
        return scripting_string_new(error.c_str());
    gBusCalls = gBus->Folder() + "/notification-calls.log";
    if (withDaemon && !gBus->StartMock({"--template", "notification_daemon", "-l", gBusCalls}, host::DBusDesktopNotifier::kName, error))
        return scripting_string_new(error.c_str());
    std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(gBus->Address(), 60000, error);
    if (!connection)
        return scripting_string_new(error.c_str());
    gNotifier = std::make_unique<host::DBusDesktopNotifier>(std::move(connection), 60000);
    host::SetDesktopNotifier(gNotifier.get());
    return scripting_string_new("");
}

// The daemon's log of the calls it received so far, one a line.
ScriptingString* NotificationBusCalls()
{
    std::ifstream in(gBusCalls);
    std::stringstream text;
    text << in.rdbuf();
    return scripting_string_new(text.str().c_str());
}

// A notification the application received, as the shell passes it on.
void ReceiveLocalNotification(ScriptingString* alertBody, double fireDate, int badge)
{
    LocalNotificationRecord record;
    if (alertBody != nullptr)
        record.alertBody = scripting_cpp_string_for(alertBody);
    record.fireDate = fireDate;
    record.applicationIconBadgeNumber = badge;
    AppendLocalNotification(std::any(record));
}

void RegisterNotificationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseRecordingNotifications", (const void*)&UseRecordingNotifications);
    scripting_add_internal_call("DerudTesting.Engine::UseNoNotifications", (const void*)&UseNoNotifications);
    scripting_add_internal_call("DerudTesting.Engine::UseShellNotifications", (const void*)&UseShellNotifications);
    scripting_add_internal_call("DerudTesting.Engine::StartNotificationBus", (const void*)&StartNotificationBus);
    scripting_add_internal_call("DerudTesting.Engine::StopNotificationBus", (const void*)&StopNotificationBus);
    scripting_add_internal_call("DerudTesting.Engine::NotificationBusCalls", (const void*)&NotificationBusCalls);
    scripting_add_internal_call("DerudTesting.Engine::DeliverDueNotifications", (const void*)&DeliverDueLocalNotifications);
    scripting_add_internal_call("DerudTesting.Engine::TakeNotificationCalls", (const void*)&TakeNotificationCalls);
    scripting_add_internal_call("DerudTesting.Engine::ReceiveLocalNotification", (const void*)&ReceiveLocalNotification);
}

InternalCallRegistration sNotificationHostCalls(&RegisterNotificationHostCalls);
}
