/*
 * Checks who gets called, and in what order, by letting handlers record their calls while posts
 * run synchronously, so results can be read right after Post. Local integers serve as observers
 * and senders because only their addresses matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/NotificationCenter/NotificationCenter.h"

namespace
{
using host::Notification;
using host::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSenderInOrderWithUserInfo)
{
    NotificationCenter center;
    int a = 0, b = 0, senderX = 0, senderY = 0;
    std::vector<std::string> got;
    // any_cast throws unless the stored type matches exactly, so the posts wrap their text in
    // std::string instead of passing a literal.
    center.AddObserver(&a, "ping", nullptr, [&](const Notification& n) { got.push_back("a:" + std::any_cast<std::string>(n.userInfo)); });
    center.AddObserver(&b, "ping", &senderX, [&](const Notification&) { got.push_back("b"); });
    center.AddObserver(&b, "other", nullptr, [&](const Notification&) { got.push_back("b-other"); });
    center.Post("ping", &senderY, std::string("y"));
    center.Post("ping", &senderX, std::string("x"));
    // The post from senderY reaches only a, which observes any sender; the one from senderX
    // reaches a, then b.
    EXPECT_EQ((std::vector<std::string>{"a:y", "a:x", "b"}), got);

    center.RemoveObserver(&b, "ping");
    EXPECT_EQ(1u, center.ObservationCount(&b));
    center.RemoveObserver(&a);
    got.clear();
    center.Post("ping", &senderX, std::string("x"));
    center.Post("other");
    EXPECT_EQ((std::vector<std::string>{"b-other"}), got);
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    NotificationCenter center;
    int first = 0, second = 0;
    int secondCalls = 0;
    // The second observation already matched when the post began, so a count of 0 shows it is
    // looked up again at its turn.
    center.AddObserver(&first, "n", nullptr, [&](const Notification&) { center.RemoveObserver(&second); });
    center.AddObserver(&second, "n", nullptr, [&](const Notification&) { ++secondCalls; });
    center.Post("n");
    EXPECT_EQ(0, secondCalls);
    EXPECT_TRUE(center.ObservationCount(&second) == 0);
}
}
