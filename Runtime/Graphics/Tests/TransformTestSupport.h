/*
 * Provides the fixture, message recorders, log capture and tolerant comparisons used by the
 * transform tests. The fixture builds an object model with two extra component classes registered,
 * whose handlers all lead to one recording function. That function appends a line to a log shared
 * by the whole process and then runs an optional action set by the test. Since the log and the
 * action outlive a single test, the fixture clears them. Message identifiers have to exist before
 * the classes register handlers, and the handler tables are built after that.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformSceneRoots.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Math/Matrix4x4.h"

// The object model of the transform tests: every class of the build (so the real Transform and
// RectTransform) plus two recorder components on ids the build leaves free. A recorder logs the
// messages its game object receives as "<game object>:<message>[:0x<change bits>]".
namespace xformtest
{
// The "listener" handles kTransformChanged and the hierarchy messages; the "parent watcher"
// handles only the hierarchy messages, so its game object must not be sent kTransformChanged.
constexpr ClassIDType CLASS_TransformListener = (ClassIDType)315;
constexpr ClassIDType CLASS_ParentWatcher = (ClassIDType)316;

inline std::vector<std::string>& MessageLog()
{
    // One list for all recorders, so it also shows the order of messages between different
    // objects. It is returned by reference so that callers can clear it.
    static std::vector<std::string> log;
    return log;
}

// Keeps the logged order. The match is on the bare prefix, so "t" would also pick up an object
// called "target"; include the colon, as in "t:", to select one object.
inline std::vector<std::string> MessagesOf(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : MessageLog())
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    }
    return out;
}

inline std::string Hex(int bits)
{
    // Enough for a 32-bit value: "0x", eight digits and the terminator take 11 characters. For
    // example, 11 becomes "0xb".
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", bits);
    return text;
}

// Runs after a message was logged (tests that act inside a handler); null for none.
inline void (*&MessageAction())(Derud::Component& receiver, const std::string& message)
{
    // Returned as a reference to the pointer, so a test installs its action by assigning to the
    // call's result.
    static void (*action)(Derud::Component&, const std::string&) = nullptr;
    return action;
}

// Handler shared by both recorder classes. The untyped receiver must be a Derud::Component,
// because it is cast without a check.
inline void RecordMessage(void* receiver, int messageID, MessageData& data)
{
    Derud::Component* self = static_cast<Derud::Component*>(receiver);
    std::string line = std::string(self->GetName()) + ":" + Derud::GameObject::GetMessageHandler().MessageIDToName(messageID);
    // Only messages carrying an int get a suffix, so hierarchy messages, registered with parameter
    // type 0, are logged as name and message alone.
    if (data.type == kMessageParameterInt)
        line += ":" + Hex(data.GetInt());
    // Logged before the action runs, so messages caused by the action appear after the one that
    // triggered it.
    MessageLog().push_back(line);
    if (MessageAction() != nullptr)
        MessageAction()(*self, Derud::GameObject::GetMessageHandler().MessageIDToName(messageID));
}

// Takes the class id so that both recorders handle exactly the same hierarchy messages and differ
// only in kTransformChanged.
inline void RegisterHierarchyMessages(int classID)
{
    Derud::GameObject::RegisterMessageHandler(classID, kBeforeTransformParentChanged, &RecordMessage, 0);
    Derud::GameObject::RegisterMessageHandler(classID, kTransformParentChanged, &RecordMessage, 0);
    Derud::GameObject::RegisterMessageHandler(classID, kTransformChildrenChanged, &RecordMessage, 0);
    Derud::GameObject::RegisterMessageHandler(classID, kOnRectTransformDimensionsChange, &RecordMessage, 0);
    Derud::GameObject::RegisterMessageHandler(classID, kOnRectTransformRemoved, &RecordMessage, 0);
}

class TransformListener : public Derud::Component
{
    REGISTER_DERIVED_CLASS(TransformListener, Derud::Component)

public:
    TransformListener(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass()
    {
        // Registered with an int parameter because this message carries the change bits that end
        // up in the log line.
        Derud::GameObject::RegisterMessageHandler(CLASS_TransformListener, kTransformChanged, &RecordMessage, kMessageParameterInt);
        RegisterHierarchyMessages(CLASS_TransformListener);
    }

protected:
    ~TransformListener() override {}
};

class ParentWatcher : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ParentWatcher, Derud::Component)

public:
    ParentWatcher(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass() { RegisterHierarchyMessages(CLASS_ParentWatcher); }

protected:
    ~ParentWatcher() override {}
};

inline void RegisterTestClasses()
{
    // The first callback sets up the class itself and the second registers its message handlers.
    RegisterInitializeClassCallback(CLASS_TransformListener, &TransformListener::RegisterClass, &TransformListener::InitializeClass,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_ParentWatcher, &ParentWatcher::RegisterClass, &ParentWatcher::InitializeClass, nullptr,
                                    nullptr);
}

inline ScopedObjectModel::Options TransformModelOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterTestClasses;
    // Handlers are registered by message id: ids come first, as at engine start-up.
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Keeps every logged error and warning (text, mode, context object) off the console.
class ErrorCapture
{
public:
    struct Entry
    {
        std::string text;
        int mode;
        int instanceID;
    };

    // The log hooks are static functions and reach the object through s_Current, so that pointer
    // is set before they are registered. Only one capture can be live at a time: a second one
    // would take over the pointer, and its destructor would remove the hooks for both.
    ErrorCapture()
    {
        s_Current = this;
        RegisterLogPreprocessor(&Preprocess);
        SetLogEntryHandler(&Swallow);
    }
    // The hooks are removed before the pointer is cleared, the reverse of the constructor.
    ~ErrorCapture()
    {
        RegisterLogPreprocessor(nullptr);
        SetLogEntryHandler(nullptr);
        s_Current = nullptr;
    }
    // A copy would not be the object s_Current points to, yet its destructor would still
    // unregister the hooks.
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const Entry& e : m_Entries)
            out.push_back(e.text);
        return out;
    }
    void Clear() { m_Entries.clear(); }

private:
    static void Preprocess(const DerudStr& condition, DerudStr&, DerudStr&, int, DerudStr&, int&, int mode, int instanceID)
    {
        if (s_Current != nullptr)
            s_Current->m_Entries.push_back(Entry{std::string(condition.c_str()), mode, instanceID});
    }
    // Ignores its arguments, since the text has already been stored by Preprocess.
    static bool Swallow(LogType, const char*, va_list) { return false; }

    static inline ErrorCapture* s_Current = nullptr;
    std::vector<Entry> m_Entries;
};

// One test's object model, with the message tables built and no active scene.
class TransformTest : public ::testing::Test
{
protected:
    TransformTest() : m_Model(TransformModelOptions())
    {
        // Runs after the model is built, when the recorder classes have registered their handlers.
        Derud::GameObject::InitializeMessageHandlers();
        MessageLog().clear();
    }
    ~TransformTest() override
    {
        GetSceneManager().SetActiveScene(nullptr);
        // Takes the first loaded scene until none is left; indices shift on removal, so it does
        // not step through them. The active scene is unset beforehand.
        while (GetSceneManager().GetLoadedSceneCount() > 0)
            GetSceneManager().RemoveLoadedScene(GetSceneManager().GetLoadedScene(0));
        MessageLog().clear();
        MessageAction() = nullptr;
    }

    // A game object with a Transform (or a RectTransform), active, optionally under a parent
    // (re-parented keeping the local pose, without messages) and with the listener attached.
    Transform& Make(const char* name, Transform* parent = nullptr, bool listener = false, bool rect = false)
    {
        Derud::GameObject& go = CreateGameObject(name, rect ? "RectTransform" : "Transform", nullptr);
        Transform* transform = static_cast<Transform*>(go.QueryComponentTransform());
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_NE(transform, nullptr);
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(parent, Transform::kNoParentMessages));
        }
        // The listener is attached after the re-parenting, so it cannot record anything from that
        // step.
        if (listener)
            Listen(*transform);
        return *transform;
    }

    UI::RectTransform& MakeRect(const char* name, Transform* parent = nullptr, bool listener = false)
    {
        // The cast is valid only because the last argument makes the game object with a
        // RectTransform.
        return static_cast<UI::RectTransform&>(Make(name, parent, listener, true));
    }

    static void Listen(Transform& transform)
    {
        std::string error;
        EXPECT_NE(AddComponent(transform.GetGameObject(), CLASS_TransformListener, nullptr, &error), nullptr) << error;
    }

    static void Watch(Transform& transform)
    {
        std::string error;
        EXPECT_NE(AddComponent(transform.GetGameObject(), CLASS_ParentWatcher, nullptr, &error), nullptr) << error;
    }

    // Flushes what earlier setup left pending and forgets the messages so far.
    static void Settle(Transform& root)
    {
        // The flush may itself log messages, so the log is cleared afterwards and not before.
        root.SendTransformChanged(Transform::kNoChanges);
        MessageLog().clear();
    }

    // Declared before the capture, so the model is built first and destroyed last; the log hooks
    // are gone by the time it is torn down.
    ScopedObjectModel m_Model;
    ErrorCapture m_Errors;
};

// --- comparisons --------------------------------------------------------------------------------

inline ::testing::AssertionResult Near(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    // The tolerance is absolute and applies to each axis separately. A NaN makes the comparison
    // false and so fails the check.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
                                         << b.z << ")";
}

// Same rotation: q and -q are equal.
inline ::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-4f)
{
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // and the absolute value makes q and -q match. The default tolerance accepts 0.9999, an angle
    // of about 1.6 degrees.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    if (d >= 1.0f - tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ", " << b.w << ")";
}

inline ::testing::AssertionResult NearMatrix(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated "less or equal" so that a NaN element counts as a mismatch; a plain
        // "greater than" would let it pass.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
        {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m_Data[i] << " vs " << b.m_Data[i];
        }
    }
    return ::testing::AssertionSuccess();
}

inline Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    // The axis may have any length except zero, so tests can write (1, 2, 3) directly. Angles are
    // in degrees here but in radians for AxisAngleToQuaternion: 90 becomes about 1.571.
    return AxisAngleToQuaternion(Normalize(axis), degrees * kDeg2Rad);
}
}
