/*
 * Checks the iPhone notification code from the outside: payload dictionaries go in, and parsed
 * fields, notification lists, device token, error text and registration state are read back.
 * Payload tests nest Dict calls to build a property list, hand it to an iPhoneRemoteNotification
 * and look at its getters. Lists, token, error, application and main run loop are shared by the
 * whole process, so the fixture resets them around each test. The registration tests also install
 * a delegate that turns the application's failure into the stored error, and that answer arrives
 * only once the main run loop is run.
 */
#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Application.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

namespace
{
using host::PlistValue;

// Pairs are set in the order written, which the user info test relies on when it reads entries by
// index. Nested calls make nested dictionaries: Dict({{"aps", Dict({{"badge",
// PlistValue::Integer(5)}})}}) is a payload whose badge is 5.
PlistValue Dict(std::initializer_list<std::pair<std::string, PlistValue>> pairs)
{
    PlistValue d = PlistValue::EmptyDict();
    for (const auto& [k, v] : pairs)
        d.Set(k, v);
    return d;
}

class NotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Runs before and after each test, so a test neither inherits shared state nor leaves any
    // behind. The error text has no line of its own here because Unregister clears it;
    // SetError(nullptr) would store "unknown error" instead.
    static void Clean()
    {
        ClearLocalNotifications();
        ClearRemoteNotifications();
        iPhoneRemoteNotification::SetDeviceToken(nullptr);
        iPhoneRemoteNotification::Unregister();
        host::Application::Shared().Reset();
        host::RunLoop::Main().Reset();
    }
};

// An alert may be a bare string, which then is the whole body. The payload has no badge or sound,
// and those read as 0 and an empty string, not as null.
TEST_F(NotificationsTest, AlertTextSetsTheBodyAndKeepsTheAction)
{
    iPhoneRemoteNotification n(Dict({{"aps", Dict({{"alert", PlistValue::String("Hello")}})}}));
    EXPECT_STREQ("Hello", n.GetAlertBody());
    EXPECT_TRUE(n.HasAction());
    EXPECT_EQ(0, n.GetApplicationIconBadgeNumber());
    EXPECT_STREQ("", n.GetSoundName());
}

TEST_F(NotificationsTest, AlertDictionaryGivesBodyAndShowView)
{
    iPhoneRemoteNotification kept(Dict({{"aps", Dict({{"alert", Dict({{"body", PlistValue::String("Tea")}})}})}}));
    EXPECT_STREQ("Tea", kept.GetAlertBody());
    EXPECT_TRUE(kept.HasAction());

    // The action is there by default and goes away only when show-view converts to false or zero.
    // The next payload gives the integer 1 instead of a boolean, and has no body, which reads as
    // an empty string.
    iPhoneRemoteNotification hidden(
        Dict({{"aps", Dict({{"alert", Dict({{"body", PlistValue::String("Tea")}, {"show-view", PlistValue::Bool(false)}})}})}}));
    EXPECT_FALSE(hidden.HasAction());
    iPhoneRemoteNotification shown(Dict({{"aps", Dict({{"alert", Dict({{"show-view", PlistValue::Integer(1)}})}})}}));
    EXPECT_TRUE(shown.HasAction());
    EXPECT_STREQ("", shown.GetAlertBody());
}

// The aps entry is held back from the user info. With nothing else in the payload the result is
// still a dictionary, so callers can read its entries without checking the type first.
TEST_F(NotificationsTest, OnlyApsGivesAnEmptyUserInfo)
{
    iPhoneRemoteNotification n(Dict({{"aps", Dict({{"alert", PlistValue::String("x")}})}}));
    const PlistValue info = n.GetUserInfo();
    EXPECT_EQ(PlistValue::kDict, info.GetType());
    EXPECT_TRUE(info.GetDict().empty());
}

TEST_F(NotificationsTest, BadgeSoundAndOtherKeys)
{
    // The aps entry stands between two other keys on purpose: once it is taken out, "level" and
    // "who" must move together to indexes 0 and 1 in their original order.
    iPhoneRemoteNotification n(Dict({{"level", PlistValue::Integer(7)},
                                     {"aps", Dict({{"badge", PlistValue::Integer(5)}, {"sound", PlistValue::String("default")}})},
                                     {"who", PlistValue::String("bear")}}));
    EXPECT_EQ(5, n.GetApplicationIconBadgeNumber());
    EXPECT_STREQ("default", n.GetSoundName());
    const PlistValue info = n.GetUserInfo();
    ASSERT_EQ(2u, info.GetDict().size());
    EXPECT_EQ("level", info.GetDict()[0].first);
    EXPECT_EQ(7, info.GetDict()[0].second.GetInteger());
    EXPECT_EQ("who", info.GetDict()[1].first);
    EXPECT_EQ("bear", info.GetDict()[1].second.GetString());
}

TEST_F(NotificationsTest, ValuesOfOtherKindsAreSkipped)
{
    // Each aps value has a kind its key does not accept. Such a value counts as absent, so the
    // defaults stay: empty body, action kept, badge 0, empty sound.
    iPhoneRemoteNotification n(Dict({{"aps", Dict({{"alert", PlistValue::Integer(3)},
                                                   {"badge", PlistValue::String("five")},
                                                   {"sound", PlistValue::Integer(2)}})}}));
    EXPECT_STREQ("", n.GetAlertBody());
    EXPECT_TRUE(n.HasAction());
    EXPECT_EQ(0, n.GetApplicationIconBadgeNumber());
    EXPECT_STREQ("", n.GetSoundName());

    // The same holds one level up: aps may be something other than a dictionary, and so may the
    // payload itself, whose user info is then an empty dictionary.
    iPhoneRemoteNotification odd(Dict({{"aps", PlistValue::String("not a dictionary")}}));
    EXPECT_STREQ("", odd.GetAlertBody());
    iPhoneRemoteNotification none(PlistValue::String("no payload"));
    EXPECT_TRUE(none.GetUserInfo().GetDict().empty());
}

// A payload's badge comes from outside: a real is truncated, and a number no int holds (or no
// number at all) is skipped like a badge of another kind, never cut to its low bits.
TEST_F(NotificationsTest, BadgesOutsideTheIntegersAreSkipped)
{
    // The big values are chosen so that cutting them to 32 bits would show: 4294967298 is 2^32 + 2
    // and would give 2, and 2^40 + 3 would give 3. Both must give 0. Truncation goes toward zero,
    // so -2.5 becomes -2 and not -3.
    const struct
    {
        const char* name;
        PlistValue badge;
        int expected;
    } cases[] = {
        {"integer", PlistValue::Integer(9), 9},
        {"real", PlistValue::Real(6.7), 6},
        {"negative real", PlistValue::Real(-2.5), -2},
        {"real beyond 32 bits", PlistValue::Real(4294967298.0), 0},
        {"integer beyond 32 bits", PlistValue::Integer((int64_t(1) << 40) + 3), 0},
        {"real beyond 64 bits", PlistValue::Real(1e300), 0},
        {"infinite", PlistValue::Real(-std::numeric_limits<double>::infinity()), 0},
        {"not a number", PlistValue::Real(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const auto& c : cases)
    {
        // A new notification for each case makes a skipped badge read as the default 0, not as a
        // value left by the case before.
        iPhoneRemoteNotification n(Dict({{"aps", Dict({{"badge", c.badge}})}}));
        EXPECT_EQ(c.expected, n.GetApplicationIconBadgeNumber()) << c.name;
    }
    // show-view follows the same number rules, but its default is true: NaN is skipped and leaves
    // the action, while 0.5 is a usable number that truncates to 0 and removes it.
    iPhoneRemoteNotification shown(
        Dict({{"aps", Dict({{"alert", Dict({{"show-view", PlistValue::Real(std::numeric_limits<double>::quiet_NaN())}})}})}}));
    EXPECT_TRUE(shown.HasAction()) << "a show-view that is no number keeps the action";
    iPhoneRemoteNotification hidden(Dict({{"aps", Dict({{"alert", Dict({{"show-view", PlistValue::Real(0.5)}})}})}}));
    EXPECT_FALSE(hidden.HasAction()) << "0.5 truncates to 0";
}

TEST_F(NotificationsTest, ClearingAListLeavesCopiesValid)
{
    AppendRemoteNotification(Dict({{"aps", Dict({{"alert", PlistValue::String("first")}})}, {"k", PlistValue::String("v")}}));
    AppendRemoteNotification(Dict({{"aps", Dict({{"alert", PlistValue::String("second")}})}}));
    // An empty std::any still takes a place in the local list, so the count below is 1.
    AppendLocalNotification(std::any());
    ASSERT_EQ(2u, GetRemoteNotificationCount());
    ASSERT_EQ(1u, GetLocalNotificationCount());

    // Both copies are taken before the lists are cleared and read after it, so they must own their
    // data and not point into the list entries.
    std::unique_ptr<iPhoneRemoteNotification> copy = CopyRemoteNotification(0);
    std::unique_ptr<iPhoneLocalNotification> local = CopyLocalNotification(0);
    // The temporary copy lives until the end of this statement, long enough for the text it
    // returns to be compared.
    EXPECT_STREQ("second", CopyRemoteNotification(1)->GetAlertBody());
    ClearRemoteNotifications();
    ClearLocalNotifications();
    EXPECT_EQ(0u, GetRemoteNotificationCount());
    EXPECT_EQ(0u, GetLocalNotificationCount());
    EXPECT_STREQ("first", copy->GetAlertBody());
    EXPECT_EQ("v", copy->GetUserInfo().GetString("k", ""));
    EXPECT_EQ(kGregorianCalendar, local->GetRepeatCalendar());
}

// A default-constructed notification wraps nothing. Its setters and Schedule do nothing, and its
// getters return null, 0 or empty values. The missing alert body is null here, unlike a remote
// notification's, which is an empty string.
TEST_F(NotificationsTest, LocalNotificationsAreEmptyWithoutTheClass)
{
    iPhoneLocalNotification n;
    EXPECT_TRUE(n.IsEmpty());
    n.SetAlertBody("Bedtime");
    n.SetFireDate(100.0);
    n.SetApplicationIconBadgeNumber(3);
    n.SetRepeatCalendar(kHebrewCalendar);
    n.Schedule();
    EXPECT_EQ(nullptr, n.GetAlertBody());
    EXPECT_EQ(0.0, n.GetFireDate());
    EXPECT_EQ(0, n.GetApplicationIconBadgeNumber());
    EXPECT_FALSE(n.HasAction());
    EXPECT_EQ(nullptr, n.GetTimeZone());
    EXPECT_TRUE(n.GetUserInfo().GetDict().empty());
    // Without a calendar of its own it repeats on the device's (Gregorian here).
    EXPECT_EQ(kGregorianCalendar, n.GetRepeatCalendar());
    // 11 lies outside the calendar table, as CalendarTable shows, and must leave the answer
    // unchanged.
    n.SetRepeatCalendar(11);
    EXPECT_EQ(kGregorianCalendar, n.GetRepeatCalendar());
    EXPECT_TRUE(iPhoneLocalNotification::GetScheduled().empty());
    EXPECT_EQ(nullptr, iPhoneLocalNotification::GetDefaultSoundName());
}

TEST_F(NotificationsTest, TimeZonesAreThoseTheSystemKnows)
{
    // Wrapping a record makes the notification non-empty. The check below stops the test
    // otherwise, because an empty notification ignores its setters and each null expected later
    // would pass for the wrong reason.
    iPhoneLocalNotification n{std::any(LocalNotificationRecord())};
    ASSERT_FALSE(n.IsEmpty());
    // These names hold two slashes, underscores, a plus sign and a digit, so a name check that is
    // too narrow fails here.
    for (const char* known : {"Europe/Berlin", "America/Argentina/Buenos_Aires", "UTC", "Etc/GMT+5"})
    {
        n.SetTimeZone(known);
        EXPECT_STREQ(known, n.GetTimeZone());
    }
    struct Unknown
    {
        const char* name;
        const char* why;
    };
    for (const Unknown& u : {Unknown{"Mars/Olympus_Mons", "no such zone"}, Unknown{"", "empty"},
                             Unknown{"/usr/share/zoneinfo/UTC", "a path, not a name"},
                             Unknown{"../zoneinfo/UTC", "climbs out of the database"},
                             Unknown{"Europe/../UTC", "climbs inside it"}, Unknown{"Europe/./Berlin", "not the zone's name"},
                             Unknown{"Europe//Berlin", "an empty part"}, Unknown{"Europe", "a folder"},
                             Unknown{"zone.tab", "a table, no zone"}, Unknown{"Europe/Berlin\n", "a control character"},
                             Unknown{"Europe/Berlin; rm", "characters no zone name has"}})
    {
        // A known zone is set first each time, so the null below proves that the unknown name
        // cleared it and was not merely ignored.
        n.SetTimeZone("Europe/Berlin");
        n.SetTimeZone(u.name);
        EXPECT_EQ(nullptr, n.GetTimeZone()) << u.name << ": " << u.why;
    }
    n.SetTimeZone("UTC");
    n.SetTimeZone(nullptr);
    EXPECT_EQ(nullptr, n.GetTimeZone());
}

// Identifiers outside the table have no name and give null. In the other direction an unknown or
// null name gives 0, which is also a valid identifier, so a caller cannot tell from 0 alone
// whether the name was known.
TEST_F(NotificationsTest, CalendarTable)
{
    EXPECT_STREQ("gregorian", CalendarIdentifierName(kGregorianCalendar));
    EXPECT_STREQ("iso8601", CalendarIdentifierName(kISO8601Calendar));
    EXPECT_EQ(nullptr, CalendarIdentifierName(11));
    EXPECT_EQ(nullptr, CalendarIdentifierName(-1));
    for (int i = 0; i < kCalendarIdentifierCount; ++i)
        EXPECT_EQ(i, CalendarIdentifierFromName(CalendarIdentifierName(i)));
    EXPECT_EQ(0, CalendarIdentifierFromName("coptic"));
    EXPECT_EQ(0, CalendarIdentifierFromName(nullptr));
}

TEST_F(NotificationsTest, DeviceTokenAndError)
{
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ(0u, iPhoneRemoteNotification::GetDeviceTokenLength());
    const std::vector<uint8_t> token = {0xde, 0xad, 0xbe, 0xef};
    iPhoneRemoteNotification::SetDeviceToken(&token);
    // Stops the test when the length is wrong, since index 3 is read next. Without a token the
    // pointer is null and the length 0.
    ASSERT_EQ(4u, iPhoneRemoteNotification::GetDeviceTokenLength());
    EXPECT_EQ(0xef, iPhoneRemoteNotification::GetDeviceToken()[3]);
    iPhoneRemoteNotification::SetDeviceToken(nullptr);
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());

    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetError());
    // Null or empty text still records an error, under a fixed wording. A null from GetError
    // therefore means that no error was reported; it is registering or unregistering that brings
    // this back.
    iPhoneRemoteNotification::SetError(nullptr);
    EXPECT_STREQ("unknown error", iPhoneRemoteNotification::GetError());
    iPhoneRemoteNotification::SetError("");
    EXPECT_STREQ("unknown error", iPhoneRemoteNotification::GetError());
    iPhoneRemoteNotification::SetError("no network");
    EXPECT_STREQ("no network", iPhoneRemoteNotification::GetError());
}

// Hands the registration's answer on as the application controller does.
class RegistrationDelegate : public host::ApplicationDelegate
{
public:
    void DidFailToRegisterForRemoteNotificationsWithError(std::any error) override
    {
        // The pointer form of any_cast returns null, and does not throw, when the error holds
        // something other than a std::string. That null becomes "unknown error" in SetError. The
        // text belongs to the parameter, which outlives the call.
        const std::string* text = std::any_cast<std::string>(&error);
        iPhoneRemoteNotification::SetError(text ? text->c_str() : nullptr);
        ++failures;
    }
    // Counts the answers, so a test can tell one that has not come yet from one that has.
    int failures = 0;
};

TEST_F(NotificationsTest, RemoteRegistrationClearsThenFailsLater)
{
    RegistrationDelegate delegate;
    host::Application::Shared().SetDelegate(&delegate);
    const std::vector<uint8_t> token = {1, 2};
    // A token and an error are planted first so that registering can be seen to clear both at
    // once, before any answer arrives.
    iPhoneRemoteNotification::SetDeviceToken(&token);
    iPhoneRemoteNotification::SetError("old");

    RegisterForNotifications(7, true);
    EXPECT_EQ(7u, host::Application::Shared().GetRequestedNotificationTypes());
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetDeviceToken());
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetError());
    EXPECT_EQ(0, delegate.failures) << "the answer comes later";
    // One pass of the main run loop delivers the failure. All 7 requested type bits stay recorded
    // with the application, yet the enabled types are 0.
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ(1, delegate.failures);
    EXPECT_STREQ("remote notifications are not available", iPhoneRemoteNotification::GetError());
    EXPECT_EQ(0u, GetEnabledNotificationTypes());

    iPhoneRemoteNotification::Unregister();
    EXPECT_EQ(nullptr, iPhoneRemoteNotification::GetError());
}

TEST_F(NotificationsTest, SettingsWithoutRemoteRegistrationAskNothingOfThePushService)
{
    RegistrationDelegate delegate;
    host::Application::Shared().SetDelegate(&delegate);
    RegisterForNotifications(3, false);
    // The run loop must be run here: a failure is delivered only from it, so without this line a
    // count of 0 would prove nothing.
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ(0, delegate.failures);
    EXPECT_EQ(3u, host::Application::Shared().GetRequestedNotificationTypes());
}
}
