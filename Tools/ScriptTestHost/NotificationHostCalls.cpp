// Native bodies of Runner/EngineNotifications.cs: a local notification service that keeps what
// the script classes schedule, present and cancel (while it is in use, new notifications hold a
// record), and received notifications handed over as the shell hands them to the engine. Main
// thread.

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Derud/LocalNotificationsShell.h"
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
    scripting_add_internal_call("DerudTesting.Engine::DeliverDueNotifications", (const void*)&DeliverDueLocalNotifications);
    scripting_add_internal_call("DerudTesting.Engine::TakeNotificationCalls", (const void*)&TakeNotificationCalls);
    scripting_add_internal_call("DerudTesting.Engine::ReceiveLocalNotification", (const void*)&ReceiveLocalNotification);
}

InternalCallRegistration sNotificationHostCalls(&RegisterNotificationHostCalls);
}
