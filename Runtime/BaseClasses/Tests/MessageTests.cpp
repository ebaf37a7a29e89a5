/*
 * Exercises the message system: how message definitions get ids, how callbacks are registered for
 * them, and how a message with its data reaches a receiver. The fixture numbers the global
 * definitions through m_Handler before each test. A test then fills a MessageForwarder with the
 * recording callbacks below, and either calls it directly or passes a set of forwarders, indexed
 * by class id, to the handler's Initialize, which works out what each class supports. The
 * callbacks append text to a Receiver, so one comparison shows which callback ran, for which id
 * and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{
// Message ids are assigned into the global identifiers; each test assigns them afresh.
class MessageTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so m_Handler starts without classes, while the
    // definitions it numbers are globals that outlive the test. The global setup comes before the
    // handler's numbering step.
    void SetUp() override
    {
        MessageIdentifier::StaticInitialize();
        m_Handler.InitializeMessageIdentifiers();
    }

    MessageHandler m_Handler;
};

// An id is the message's position in the name-sorted list, so adding or renaming a built-in
// message shifts the ids behind it. The table below and the literal ids in the other tests, such
// as 59 for OnTransformChanged, then have to move with it.
TEST_F(MessageTest, BuiltInMessagesGetIdsInNameOrder)
{
    const char* const expected[] = {
        "ForceRecreateCollider", "OnAnimatorIK", "OnAnimatorMove", "OnAnimatorMoveBuiltin", "OnApplicationFocus",
        "OnApplicationPause", "OnApplicationQuit", "OnBecameInvisible", "OnBecameVisible", "OnBeforeTransformParentChanged",
        "OnCanvasGroupChanged", "OnCanvasHierarchyChanged", "OnChangeAudioMixerBypassGroupEffects",
        "OnChangeAudioMixerBypassSingleEffect", "OnChangeAudioMixerFloat", "OnChangeAudioMixerMute", "OnChangeAudioMixerSolo",
        "OnCollisionEnter", "OnCollisionEnter2D", "OnCollisionExit", "OnCollisionExit2D", "OnCollisionStay",
        "OnCollisionStay2D", "OnConnectedToServer", "OnControllerColliderHit", "OnDidAddComponent", "OnDidDeleteBillboard",
        "OnDidDeleteMotion", "OnDidModifyAnimatorController", "OnDidModifyAudioMixer", "OnDidModifyAvatar",
        "OnDidModifyBillboardBounds", "OnDidModifyMesh", "OnDidModifyMeshBounds", "OnDidModifyMeshDelete",
        "OnDidModifyMeshValidity", "OnDidModifyMotion", "OnDidRemoveComponent", "OnDidVelocityChange",
        "OnDisconnectedFromMasterServer", "OnDisconnectedFromServer", "OnFailedToConnect", "OnFailedToConnectToMasterServer",
        "OnJointBreak", "OnJointBreak2D", "OnLayersChanged", "OnLevelWasLoaded", "OnMasterServerEvent", "OnMovieEvent",
        "OnParticleCollision", "OnPlayerConnected", "OnPlayerDisconnected", "OnPostRender", "OnPreCull", "OnPreRender",
        "OnRectTransformDimensionsChange", "OnRectTransformRemoved", "OnServerInitialized", "OnTerrainChanged",
        "OnTransformChanged", "OnTransformChildrenChanged", "OnTransformParentChanged", "OnTriggerEnter",
        "OnTriggerEnter2D", "OnTriggerExit", "OnTriggerExit2D", "OnTriggerStay", "OnTriggerStay2D", "OnUpdateCollider2D",
        "OnWillRenderObject",
    };
    // One definition more than the handler numbers: kDestroyedComponentNotification keeps id -1,
    // which leaves 71 - 1 = 70 ids, running from 0 to 69.
    ASSERT_EQ(71, MessageIdentifier::GetBuiltinMessageCount());
    // An ASSERT, so a wrong count ends the test here instead of flooding the log with mismatches
    // from the loop.
    ASSERT_EQ(70, m_Handler.GetMessageCount());
    for (int id = 0; id < 70; ++id)
    {
        EXPECT_STREQ(expected[id], m_Handler.MessageIDToName(id)) << id;
        // Name to id has to be the exact inverse of id to name, and the identifier returned for an
        // id has to carry that same id.
        EXPECT_EQ(id, m_Handler.MessageNameToID(expected[id]));
        EXPECT_EQ(id, m_Handler.MessageIDToMessageIdentifier(id).messageID);
    }
}

TEST_F(MessageTest, GlobalIdentifiersCarryTheirIdsAndParameters)
{
    struct Case
    {
        // Points at the global itself, so the loop sees the id that SetUp wrote into it.
        const MessageIdentifier* message;
        int id;
        // 0 for a message without a parameter, a kMessageParameter constant for a plain value, or
        // the class id of the object sent along, as with CLASS_Collider for kEnterTrigger.
        int parameterClass;
        int options;
    };
    // The samples include the first id (0), the last (69) and the unnumbered notification. A
    // global's name need not match its message: kDidDeleteMesh has id 34, which is
    // OnDidModifyMeshDelete in the table above.
    const Case cases[] = {
        {&kForceRecreateCollider, 0, 0, 0},
        {&kTransformChanged, 59, kMessageParameterInt, 0},
        {&kOnWillRenderObject, 69, 0, 5},
        {&kAnimatorIK, 1, kMessageParameterInt, 5},
        {&kEnterTrigger, 62, CLASS_Collider, 1},
        {&kDidDeleteMesh, 34, CLASS_Mesh, 0},
        {&kDidAddComponent, 25, CLASS_Component, 0},
        {&kPlayerPause, 5, kMessageParameterBool, 1},
        {&kJointBreak, 43, kMessageParameterFloat, 1},
        {&kDidVelocityChange, 38, kMessageParameterVelocityChange, 4},
        {&kDestroyedComponentNotification, -1, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message->messageName);
        EXPECT_EQ(c.id, c.message->messageID);
        EXPECT_EQ(c.parameterClass, c.message->parameterClassId);
        EXPECT_EQ(c.options, c.message->options);
        // The notification's -1 is no valid id for the handler, so the two parameter lookups are
        // compared for numbered messages only.
        if (c.id >= 0)
        {
            EXPECT_EQ(c.parameterClass, m_Handler.MessageIDToParameter(c.id));
        }
    }
    EXPECT_STREQ("NetworkPlayer", kPlayerConnected.scriptParamName);
    EXPECT_STREQ("TerrainChangedFlags", kTerrainChanged.scriptParamName);
    // A message defined without a script type name has null here, not an empty string, so readers
    // have to check before using it.
    EXPECT_EQ(nullptr, kTransformChanged.scriptParamName);
    EXPECT_EQ(-1, m_Handler.MessageNameToID("OnDestroyedComponent"));
    // The sorted list asked for with true has a single entry, matching the one definition that
    // gets no id.
    EXPECT_EQ(1u, MessageIdentifier::GetSortedMessages(true).size());
}

TEST_F(MessageTest, InvalidIdsGiveEmptyAnswers)
{
    // 70 is the first id past the end. A bad id gives an empty string and not null, so the name
    // can be printed or compared without a check.
    EXPECT_STREQ("", m_Handler.MessageIDToName(70));
    EXPECT_STREQ("", m_Handler.MessageIDToName(-1));
    EXPECT_EQ(0, m_Handler.MessageIDToParameter(1000));
    EXPECT_EQ(-1, m_Handler.MessageIDToMessageIdentifier(70).messageID);
    EXPECT_FALSE(m_Handler.HasMessageCallback(0, 0)); // no classes yet
}

// Extra definitions of built-in names: the first definition wins, conflicts are reported, and
// every definition of one name shares its id.
TEST_F(MessageTest, DuplicateDefinitionsKeepTheFirstAndReportConflicts)
{
    MessageIdentifier sameAgain("OnTransformChanged", kMessageParameterInt, 0);
    MessageIdentifier otherParameter("OnDidModifyMesh", kMessageParameterFloat, 0);
    MessageIdentifier otherScriptType("OnPlayerConnected", kMessageParameterInt, 1, "SomethingElse");
    MessageIdentifier otherOptions("OnPreCull", 0, 1);
    MessageIdentifier bothDiffer("OnPlayerDisconnected", kMessageParameterFloat, 1, "SomethingElse");
    // The extras go behind the built-ins in the shared list, which makes the built-in definition
    // the first one of each name.
    MessageIdentifier::RegisteredMessages& list = MessageIdentifier::GetRegisteredMessages();
    MessageIdentifier* extras[] = {&sameAgain, &otherParameter, &otherScriptType, &otherOptions, &bothDiffer};
    for (MessageIdentifier* extra : extras)
        list.push_back(extra);

    // The capture has to start before the second handler numbers the list, because the conflicts
    // are reported during that call.
    ObjectTestLogCapture log;
    MessageHandler handler;
    handler.InitializeMessageIdentifiers();
    // The global list holds pointers to these locals, so they must leave it before the test
    // returns. Otherwise the next test's SetUp would follow dangling pointers.
    for (MessageIdentifier* extra : extras)
        list.remove(extra);

    EXPECT_EQ(70, handler.GetMessageCount());
    EXPECT_EQ(1, log.Count("There are conflicting definitions of the message: OnDidModifyMesh. The parameter of one message has to be the same across all definitions of that message."));
    EXPECT_EQ(1, log.Count("There are conflicting definitions of the message: OnPlayerConnected."));
    EXPECT_EQ(1, log.Count("There are conflicting options of the message: OnPreCull"));
    // The parameter class and the script's type name both differ: one error for each.
    EXPECT_EQ(2, log.Count("There are conflicting definitions of the message: OnPlayerDisconnected. The parameter of one message has to be the same across all definitions of that message."));
    EXPECT_EQ(0, log.Count("OnTransformChanged"));
    // Three extras cause one error each and bothDiffer causes two, 1 + 1 + 1 + 2 = 5, so nothing
    // else was logged.
    EXPECT_EQ(5u, log.Lines().size());
    // The built-in OnDidModifyMesh has no parameter, and the Float of the later definition must
    // not replace that 0.
    EXPECT_EQ(0, handler.MessageIDToParameter(kDidModifyMesh.messageID));
    EXPECT_EQ(kTransformChanged.messageID, sameAgain.messageID);
    EXPECT_EQ(kDidModifyMesh.messageID, otherParameter.messageID);
}

// Receivers for dispatch tests record what reached them.
struct Receiver
{
    // One entry per call, in call order. The leading word own, other or all tells which callback
    // ran.
    std::vector<std::string> got;
};

// The receiver arrives as an untyped pointer, so a test must pass a Receiver wherever one of these
// callbacks can run. This one also reads the payload as an int.
void OwnCallback(void* receiver, int messageID, MessageData& data)
{
    static_cast<Receiver*>(receiver)->got.push_back("own " + std::to_string(messageID) + " " + std::to_string(data.GetInt()));
}

void OtherOwnCallback(void* receiver, int messageID, MessageData&)
{
    static_cast<Receiver*>(receiver)->got.push_back("other " + std::to_string(messageID));
}

void AllCallback(void* receiver, int messageID, MessageData&)
{
    static_cast<Receiver*>(receiver)->got.push_back("all " + std::to_string(messageID));
}

// Plays a receiver that accepts only some messages. It also insists on empty data, which pins down
// that WillHandleMessage asks with a blank MessageData: id 4 with blank data is accepted, id 53 is
// declined for being odd.
bool CanHandleEvenIds(void*, int messageID, MessageData& data)
{
    return messageID % 2 == 0 && data.type == 0 && data.data == 0;
}

// Support through the all-messages callback depends on the message's options alone. The even-id
// rule of CanHandleEvenIds plays no part in HasMessageCallback, so an odd script message such as
// 53 still counts as supported.
TEST_F(MessageTest, OnlyAllMessagesCallbackSupportsExactlyTheScriptMessages)
{
    MessageForwarder scripts;
    scripts.RegisterAllMessagesCallback(&AllCallback, &CanHandleEvenIds);
    int supported = 0;
    for (int id = 0; id < m_Handler.GetMessageCount(); ++id)
    {
        MessageIdentifier message = m_Handler.MessageIDToMessageIdentifier(id);
        bool toScripts = (message.options & MessageIdentifier::kSendToScripts) != 0;
        EXPECT_EQ(toScripts, scripts.HasMessageCallback(message)) << message.messageName;
        supported += toScripts ? 1 : 0;
    }
    // Both kinds of message have to occur, or the loop would have checked just one of the two
    // outcomes.
    EXPECT_GT(supported, 0);
    EXPECT_LT(supported, 70);
}

TEST_F(MessageTest, ForwarderDispatchAndWillHandle)
{
    MessageForwarder forwarder;
    forwarder.RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, kMessageParameterInt);
    Receiver receiver;
    MessageData data;
    data.SetInt(33);
    forwarder.HandleMessage(&receiver, kTransformChanged.messageID, data);
    forwarder.HandleMessage(&receiver, kPreCull.messageID, data); // nothing registered: dropped
    EXPECT_EQ((std::vector<std::string>{"own 59 33"}), receiver.got);

    EXPECT_TRUE(forwarder.HasMessageCallback(kTransformChanged));
    EXPECT_FALSE(forwarder.HasMessageCallback(kPreCull));
    EXPECT_TRUE(forwarder.WillHandleMessage(&receiver, kTransformChanged));
    EXPECT_FALSE(forwarder.WillHandleMessage(&receiver, kPreCull));

    forwarder.RegisterAllMessagesCallback(&AllCallback, &CanHandleEvenIds);
    receiver.got.clear();
    // HandleMessage does not consult CanHandleEvenIds: 53 is odd and still reaches AllCallback.
    // Only WillHandleMessage takes the refusal into account, so a caller that cares has to ask
    // first.
    forwarder.HandleMessage(&receiver, kPreCull.messageID, data);
    EXPECT_EQ((std::vector<std::string>{"all 53"}), receiver.got);
    // kPreCull (53) goes to scripts but the receiver declines odd ids; kPlayerFocus (4) accepted;
    // kDidModifyMesh does not go to scripts at all.
    EXPECT_FALSE(forwarder.WillHandleMessage(&receiver, kPreCull));
    EXPECT_TRUE(forwarder.WillHandleMessage(&receiver, kPlayerFocus));
    EXPECT_FALSE(forwarder.WillHandleMessage(&receiver, kDidModifyMesh));
    // 59 is odd as well, but a callback registered for the message itself settles the answer
    // without the all-messages pair.
    EXPECT_TRUE(forwarder.WillHandleMessage(&receiver, kTransformChanged));
}

TEST_F(MessageTest, AddBaseMessagesNeverOverwritesOwnCallbacks)
{
    // The base fills ids 59 and 69 and the derived forwarder only 59, so the merge has one clash
    // to leave alone and one gap to fill.
    MessageForwarder base;
    base.RegisterMessageCallback(kTransformChanged.messageID, &OtherOwnCallback, kMessageParameterInt);
    base.RegisterMessageCallback(kOnWillRenderObject.messageID, &OtherOwnCallback, 0);
    base.RegisterAllMessagesCallback(&AllCallback, &CanHandleEvenIds);

    MessageForwarder derived;
    // Registered with 0 where the base has Int, so the checks can tell whether a callback and its
    // parameter class are kept together.
    derived.RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, 0);
    derived.AddBaseMessages(base);

    EXPECT_EQ(&OwnCallback, derived.GetMessageCallback(kTransformChanged.messageID));
    EXPECT_EQ(0, derived.GetMessageParameterClass(kTransformChanged.messageID));
    EXPECT_EQ(&OtherOwnCallback, derived.GetMessageCallback(kOnWillRenderObject.messageID));
    EXPECT_EQ(&AllCallback, derived.GetAllMessagesCallback());
    EXPECT_EQ(&CanHandleEvenIds, derived.GetCanHandleCallback());
    // Taking over id 69 has to leave the derived forwarder with a table as long as the base's.
    EXPECT_EQ(base.GetTableSize(), derived.GetTableSize());

    // A class with its own all-messages callback keeps it.
    MessageForwarder own;
    own.RegisterAllMessagesCallback(&OwnCallback, nullptr);
    own.AddBaseMessages(base);
    EXPECT_EQ(&OwnCallback, own.GetAllMessagesCallback());
    // The all-messages callback and its can-handle callback are inherited as a pair. Filling this
    // null from the base would let the base's rule decide for a callback it was not registered
    // with.
    EXPECT_EQ(nullptr, own.GetCanHandleCallback());
}

// Switched off, a class is skipped at the bit test; switched on, it has what Initialize found, so
// a handler refused for its parameter class stays refused.
TEST_F(MessageTest, ASwitchedOffHandlerComesBackAsInitializeFoundIt)
{
    // The index is the class id: 0 has no handler, 1 a matching one, and 2 one registered for the
    // wrong parameter class.
    MessageForwarders forwarders(4);
    forwarders[1].RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, kMessageParameterInt);
    forwarders[2].RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, kMessageParameterFloat);
    ObjectTestLogCapture log;
    m_Handler.Initialize(forwarders);
    const int id = kTransformChanged.messageID;
    for (int classID : {0, 1, 2})
        m_Handler.SetMessageCallbackEnabled(classID, id, false);
    EXPECT_FALSE(m_Handler.HasMessageCallback(1, id));
    // Enabling restores support and does not create it. If it simply set the bit, class 0 would be
    // asked to run a callback it lacks, and class 2 would get an Int where it registered for a
    // Float.
    for (int classID : {0, 1, 2})
        m_Handler.SetMessageCallbackEnabled(classID, id, true);
    EXPECT_FALSE(m_Handler.HasMessageCallback(0, id)) << "never had one";
    EXPECT_TRUE(m_Handler.HasMessageCallback(1, id));
    EXPECT_FALSE(m_Handler.HasMessageCallback(2, id)) << "refused for its parameter class";
    m_Handler.SetMessageCallbackEnabled(9, id, false);   // no such class: nothing changes
    m_Handler.SetMessageCallbackEnabled(1, 999, false);  // no such message
    EXPECT_TRUE(m_Handler.HasMessageCallback(1, id));
}

TEST_F(MessageTest, SupportedBitsFollowRegisteredHandlersAndParameterClasses)
{
    const int kClasses = 5;
    MessageForwarders forwarders(kClasses);
    forwarders[1].RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, kMessageParameterInt);
    forwarders[2].RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, 0);      // any: accepted
    forwarders[3].RegisterMessageCallback(kTransformChanged.messageID, &OwnCallback, kMessageParameterFloat);
    // Class 4 has only an all-messages callback, so what it supports comes from which messages go
    // to scripts.
    forwarders[4].RegisterAllMessagesCallback(&AllCallback, nullptr);

    ObjectTestLogCapture log;
    m_Handler.Initialize(forwarders);
    EXPECT_EQ(kClasses, m_Handler.GetClassCount());
    // The text names the class's type first and the message's second: 100002 is the Float
    // registered by class 3, 100000 the Int of OnTransformChanged.
    EXPECT_EQ(1, log.Count("The message: OnTransformChanged in the class with classID: 3 uses a parameter type that is different from the message's parameter type: 100002 != 100000."));

    const int id = kTransformChanged.messageID;
    EXPECT_FALSE(m_Handler.HasMessageCallback(0, id));
    EXPECT_TRUE(m_Handler.HasMessageCallback(1, id));
    EXPECT_TRUE(m_Handler.HasMessageCallback(2, id));
    EXPECT_FALSE(m_Handler.HasMessageCallback(3, id));
    EXPECT_FALSE(m_Handler.HasMessageCallback(4, id));               // not a script message
    EXPECT_TRUE(m_Handler.HasMessageCallback(4, kPlayerFocus.messageID));
    EXPECT_FALSE(m_Handler.HasMessageCallback(5, id));               // no such class
    EXPECT_FALSE(m_Handler.HasMessageCallback(1, 70));               // no such message

    Receiver receiver;
    MessageData data;
    data.SetInt(5);
    m_Handler.HandleMessage(&receiver, 1, id, data);
    m_Handler.HandleMessage(&receiver, 4, kPlayerFocus.messageID, data);
    // Class 1 is served by its own callback, with the payload 5, and class 4 by its all-messages
    // callback. An unsupported class would have left no entry.
    EXPECT_EQ((std::vector<std::string>{"own 59 5", "all 4"}), receiver.got);
    EXPECT_TRUE(m_Handler.WillHandleMessage(&receiver, 1, id));
    EXPECT_FALSE(m_Handler.WillHandleMessage(&receiver, 9, id));
}

TEST(MessageDataTest, HoldsValuesAndPointersAtFullWidth)
{
    MessageData none;
    EXPECT_EQ(0, none.type);
    EXPECT_EQ(0, none.data);
    EXPECT_EQ(nullptr, none.scriptingObjectData);
    static_assert(sizeof(MessageData::data) == sizeof(void*), "data holds an object pointer");

    MessageData pointer;
    // An address above 4 GiB must survive (a 32-bit field would cut it).
    void* high = reinterpret_cast<void*>(uintptr_t(0x00007f1234567890ull));
    pointer.SetPointer(high, CLASS_Component);
    EXPECT_EQ(CLASS_Component, pointer.type);
    // Cut to 32 bits, 0x00007f1234567890 would come back as 0x34567890. The address is only
    // compared and must not be dereferenced.
    EXPECT_EQ(high, pointer.GetPointer<void>());

    MessageData number;
    number.SetFloat(-2.5f);
    EXPECT_EQ(kMessageParameterFloat, number.type);
    // -2.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(-2.5f, number.GetFloat());
    // The same object takes each kind of value in turn, so every setter must replace what the last
    // one left. The negative value also checks that the sign survives storage in a pointer-wide
    // field.
    number.SetInt(-7);
    EXPECT_EQ(-7, number.GetInt());
    number.SetBool(true);
    EXPECT_TRUE(number.GetBool());

    // The message only carries the reference; any address stands for a script object here.
    int marker = 0;
    ScriptingObject* object = reinterpret_cast<ScriptingObject*>(&marker);
    MessageData script;
    script.SetScriptingObject(object);
    EXPECT_EQ(kMessageParameterScriptingObject, script.type);
    EXPECT_EQ(object, script.GetScriptingObject());
}
}
