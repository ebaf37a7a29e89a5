// Messages of the message system reaching C# script methods.

#include "Runtime/BaseClasses/GameObjectMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/Tests/ScriptComponentTestSupport.h"

using namespace script_component_test;

namespace
{
class ScriptComponentMessages : public ScriptComponentTest
{
};

// SetInt and SetBool fill the payload that the script method receives as its argument, so the int
// 3 turns up in the journal as "OnAnimatorIK 3" and the bool as "OnApplicationPause True". The
// journal also fixes the order: entries appear in the order the messages were sent.
TEST_F(ScriptComponentMessages, MessagesReachTheMethodsWithTheirArguments)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* receiver = AddScript(go, "MessageReceiver");
    ASSERT_NE(nullptr, receiver);
    Derud::SendEmptyMessage(go, kBecameInvisible);
    MessageData layer;
    layer.SetInt(3);
    go.SendMessageAny(kAnimatorIK, layer);
    MessageData paused;
    paused.SetBool(true);
    go.SendMessageAny(kPlayerPause, paused);
    // A method without a parameter receives a message that carries one.
    Derud::SendComponentMessage(go, kTransformChildrenChanged, nullptr);
    EXPECT_EQ("OnBecameInvisible,OnAnimatorIK 3,OnApplicationPause True,OnTransformChildrenChanged", JoinedJournal());
}

TEST_F(ScriptComponentMessages, DisabledReceiversGetOnlyTheMessagesThatAllowIt)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* receiver = AddScript(go, "MessageReceiver");
    // Disabling comes after AddScript, so the component already has its script instance and stays
    // a known receiver; what is tested is the filter for each message.
    receiver->SetEnabled(false);
    Derud::SendEmptyMessage(go, kOnWillRenderObject); // not for disabled behaviours
    Derud::SendEmptyMessage(go, kBecameInvisible);
    EXPECT_EQ("OnBecameInvisible", JoinedJournal());
}

TEST_F(ScriptComponentMessages, SupportedMessageBitsFollowTheMethodTable)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* receiver = AddScript(go, "MessageReceiver");
    // OnCollisionEnter (2), OnWillRenderObject (16), OnAnimatorIK (128); the rejected
    // OnCollisionExit adds nothing.
    EXPECT_EQ(2u | 16u | 128u, receiver->CalculateSupportedMessages());
    RezuZarozuzer* plain = AddScript(go, "OnlyUpdate");
    EXPECT_EQ(0u, plain->CalculateSupportedMessages());
    MessageData none;
    // OnBecameInvisible has no bit in the mask of 2 + 16 + 128 = 146, yet the receiver handles it.
    // A clear bit therefore does not prove that a method is absent; this query answers for a
    // single message ID.
    EXPECT_TRUE(RezuZarozuzer::CanHandleNotifications(static_cast<Derud::Component*>(receiver), kBecameInvisible.messageID, none));
    EXPECT_FALSE(RezuZarozuzer::CanHandleNotifications(static_cast<Derud::Component*>(plain), kBecameInvisible.messageID, none));
}

TEST_F(ScriptComponentMessages, MethodsCalledByNameTakeOneConvertedArgument)
{
    Derud::GameObject& go = MakeGameObject("go");
    RezuZarozuzer* probe = AddScript(go, "CoroutineProbe");
    ScriptingMethod method = probe->FindMethod("NotACoroutine");
    ASSERT_TRUE(method);
    // The boxed float 9.9 is converted to the method's integer parameter and loses its fraction,
    // hence "plain 9". The null result shows that no coroutine was started.
    EXPECT_EQ(nullptr, probe->InvokeMethodOrCoroutineChecked(method, BoxFloat(9.9f)));
    EXPECT_EQ("plain 9", JoinedJournal());
    EXPECT_FALSE(probe->FindMethod("NoSuchMethod"));
}
}
