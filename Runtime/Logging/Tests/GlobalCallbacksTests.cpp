/*
 * Exercises the fixed-capacity callback list with template callbacks that append N * 100 + value
 * to one shared vector, so a single number shows both who was called and with what. The vector
 * outlives each test and has to be cleared before an Invoke whose calls are compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/GlobalCallbacks.h"

namespace
{
std::vector<int> g_Order;
template<int N>
void Note(int value)
{
    g_Order.push_back(N * 100 + value);
}
}

TEST(CallbackArray, InvokesInRegistrationOrderAndUnregisterKeepsOrder)
{
    CallbackArray<8, int> callbacks;
    EXPECT_TRUE(callbacks.Register(&Note<1>));
    EXPECT_TRUE(callbacks.Register(&Note<2>));
    EXPECT_TRUE(callbacks.Register(&Note<3>));
    g_Order.clear();
    callbacks.Invoke(5);
    EXPECT_EQ((std::vector<int>{105, 205, 305}), g_Order);

    EXPECT_TRUE(callbacks.Unregister(&Note<2>));
    // The callback was registered once, so the first removal took its only entry and a repeat
    // reports false.
    EXPECT_FALSE(callbacks.Unregister(&Note<2>));
    EXPECT_FALSE(callbacks.Contains(&Note<2>));
    g_Order.clear();
    callbacks.Invoke(1);
    EXPECT_EQ((std::vector<int>{101, 301}), g_Order);
    EXPECT_EQ(2, callbacks.GetNumRegistered());

    callbacks.Clear();
    g_Order.clear();
    callbacks.Invoke(1);
    EXPECT_TRUE(g_Order.empty());
}

TEST(CallbackArray, RefusesNullAndBeyondCapacity)
{
    CallbackArray<2, int> callbacks;
    EXPECT_FALSE(callbacks.Register(nullptr));
    EXPECT_TRUE(callbacks.Register(&Note<1>));
    EXPECT_TRUE(callbacks.Register(&Note<1>)); // a second registration is a second call
    // The two entries for the same function already fill the capacity of 2.
    EXPECT_FALSE(callbacks.Register(&Note<2>));
    EXPECT_EQ(2, callbacks.GetNumRegistered());
}

TEST(GlobalCallbacks, LogListHoldsSixtyFour)
{
    EXPECT_EQ(64, GlobalCallbacks::LogCallbackArray::kMaxCallbacks);
    EXPECT_EQ(&GlobalCallbacks::Get(), &GlobalCallbacks::Get());
}
