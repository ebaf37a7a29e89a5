// Notification bodies driven through the engine's script classes by a probe (Tests/Assemblies/
// NotificationBindingsTests): the empty local notifications of a machine without the platform
// class, the received lists with their bounds, the remote registration's results.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/PropertyList/PropertyList.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
std::string Probe(const char* op, const std::vector<float>& inputs = {})
{
    ScriptingClass* klass = scripting_class_from_fullname("NotificationBindingsTests", "DerudTests", "NotificationProbe");
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, "Text", 3) : ScriptingMethod();
    if (!method)
        return "probe not found";
    return bindings_test::TextProbe(method, op, inputs, nullptr);
}

class NotificationBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearLocalNotifications();
        ClearRemoteNotifications();
        iPhoneRemoteNotification::Unregister();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(NotificationBindingsTest, LocalNotificationsAreEmptyWithoutThePlatformClass)
{
    EXPECT_EQ("null|null|0|False|0|0|0|null|0|null", Probe("local.fields"));
    EXPECT_EQ("NullReferenceException: GetRef", Probe("local.destroyed"));
    EXPECT_EQ("DerudException: Invalid key/value type.", Probe("local.userInfo.bad"));
}

TEST_F(NotificationBindingsTest, ReceivedNotificationsAreCountedAndBounded)
{
    EXPECT_EQ("0|0", Probe("services.counts"));
    host::PlistValue payload = host::PlistValue::EmptyDict();
    AppendRemoteNotification(payload);
    AppendRemoteNotification(payload);
    EXPECT_EQ("0|2", Probe("services.counts"));
    EXPECT_EQ("notification", Probe("services.remote", {1}));
    EXPECT_EQ("DerudException: Index out of bounds.", Probe("services.remote", {2}));
    EXPECT_EQ("DerudException: Index out of bounds.", Probe("services.remote", {-1}));
    EXPECT_EQ("DerudException: Index out of bounds.", Probe("services.local", {0}));
    EXPECT_EQ("0|0", Probe("services.clear"));
}

TEST_F(NotificationBindingsTest, ARemoteNotificationReadsTheRecordItWasCopiedFrom)
{
    host::PlistValue payload = host::PlistValue::EmptyDict();
    AppendRemoteNotification(payload);
    EXPECT_EQ(std::string::npos, Probe("services.remote.fields", {0}).find("Exception"));
}

// One made by script code holds no record: it reads empty and its destruction does nothing.
TEST_F(NotificationBindingsTest, AScriptMadeRemoteNotificationReadsEmpty)
{
    EXPECT_EQ("null|False|0|null|null", Probe("remote.scriptMade"));
}

TEST_F(NotificationBindingsTest, SchedulingChecksItsArgument)
{
    EXPECT_EQ("NullReferenceException: ", Probe("services.schedule.null"));
    EXPECT_EQ("0", Probe("services.schedule"));
}

TEST_F(NotificationBindingsTest, TheRegistrationsResultsCrossAsGiven)
{
    EXPECT_EQ("null|null", Probe("services.registration"));
    const std::vector<uint8_t> token = {0x0a, 0xff, 0x00};
    iPhoneRemoteNotification::SetDeviceToken(&token);
    iPhoneRemoteNotification::SetError(nullptr);
    EXPECT_EQ("0A-FF-00|unknown error", Probe("services.registration"));
    // The types go to the application's settings, which answer on their own time.
    EXPECT_EQ(std::string::npos, Probe("services.register", {7}).find("Exception"));
}
}
