/*
 * Supplies a small object model for the tests, in which components write down what happens to
 * them. A table of classes drives registration and names the factory for each id; the recorders it
 * produces report their callbacks to one shared event log, while LogCapture collects the messages
 * that go through the logging pipeline. The transform double keeps parent and child pointers, and
 * the hierarchy hooks read and change them. GameObjectScope must be alive around any use of this:
 * it registers the classes, hooks and handlers, and takes them down again after destroying what is
 * left.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogHandlers.h"

// The object model of these tests and benchmarks: exactly the classes listed below, registered by the test
// itself (not the build's registration list), so that the tests do not depend on which engine
// classes other modules have built yet. The transform is a test double (ids 4 and 224) that
// installs the hierarchy hooks the real transform installs.

namespace gotest
{
// Everything the test components and game objects report, in order (main thread), and the
// destructors that ran (deletion thread, hence the lock).
struct EventLog
{
    // Not guarded by the lock, so events may be added from the main thread only; what runs on the
    // deletion thread goes through AddDestructor.
    std::vector<std::string> events;
    std::mutex destructorLock;
    std::vector<std::string> destructors;
    std::vector<std::thread::id> destructorThreads;

    void Add(const std::string& event) { events.push_back(event); }
    // The two vectors run in parallel: the same index in each describes the same destructor, which
    // is why both are written under one lock.
    void AddDestructor(const std::string& label)
    {
        std::lock_guard<std::mutex> lock(destructorLock);
        destructors.push_back(label);
        destructorThreads.push_back(std::this_thread::get_id());
    }
    // True when every destructor so far ran on the calling thread (or none ran).
    bool DestructorsRanOn(std::thread::id thread)
    {
        std::lock_guard<std::mutex> lock(destructorLock);
        for (std::thread::id id : destructorThreads)
            if (id != thread)
                return false;
        return true;
    }
    // Also true when nothing ran, so a test has to check the number of destructors as well.
    bool NoDestructorRanOn(std::thread::id thread)
    {
        std::lock_guard<std::mutex> lock(destructorLock);
        for (std::thread::id id : destructorThreads)
            if (id == thread)
                return false;
        return true;
    }
    // Returns a copy made under the lock; a reference could be read while the deletion thread is
    // still appending.
    std::vector<std::string> Destructors()
    {
        std::lock_guard<std::mutex> lock(destructorLock);
        return destructors;
    }
    // The events that begin with `prefix`, in order.
    std::vector<std::string> Filter(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }
    void Clear()
    {
        events.clear();
        std::lock_guard<std::mutex> lock(destructorLock);
        destructors.clear();
        destructorThreads.clear();
    }
};

// One log for the whole program: a static inside an inline function is the same object in every
// source file that includes this header. It outlives each scope, so GameObjectScope clears it on
// the way in and on the way out.
inline EventLog& Log()
{
    static EventLog log;
    return log;
}

// One logged message as the pipeline received it.
struct LoggedMessage
{
    std::string text;
    int mode;
    int instanceID;
};

// Records every DebugStringToFile call (text, mode, context object) and keeps it off the console.
class LogCapture
{
public:
    // The pointer is set before the handlers are registered and cleared after they are removed, so
    // no message arrives without a target. There is one s_Current, so a second capture alive at
    // the same time would take the messages away from the first.
    LogCapture()
    {
        s_Current = this;
        RegisterLogPreprocessor(&Preprocess);
        SetLogEntryHandler(&Swallow);
    }
    ~LogCapture()
    {
        RegisterLogPreprocessor(nullptr);
        SetLogEntryHandler(nullptr);
        s_Current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LoggedMessage>& Messages() const { return m_Messages; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const LoggedMessage& m : m_Messages)
            out.push_back(m.text);
        return out;
    }
    void Clear() { m_Messages.clear(); }

private:
    // Static because the pipeline takes plain functions; it finds the capture through s_Current.
    // The reference parameters are left as they are, and the text is copied so that it outlasts
    // the call.
    static void Preprocess(const DerudStr& condition, DerudStr&, DerudStr&, int, DerudStr&, int&, int mode, int instanceID)
    {
        if (s_Current != nullptr)
            s_Current->m_Messages.push_back(LoggedMessage{std::string(condition.c_str()), mode, instanceID});
    }
    static bool Swallow(LogType, const char*, va_list) { return false; }

    static inline LogCapture* s_Current = nullptr;
    std::vector<LoggedMessage> m_Messages;
};

// --- test component classes ----------------------------------------------------------------

// The body shared by every test component class: reports its callbacks to the event log as
// "<what>(<game object name>.<class name>[,<argument>])".
class RecorderComponent : public Derud::Component
{
public:
    RecorderComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Derud::Component(label, mode) {}

    // Reads the owner's name at the time of the call, so an owner that is set must still be alive.
    // Without an owner the result is, for example, "-.RecorderC"; with one it is "P.RecorderA".
    std::string Label() const
    {
        Derud::GameObject* go = GetGameObjectPtr();
        return std::string(go != nullptr ? go->GetName() : "-") + "." + GetClassName();
    }

    // The event is written before the hook runs, so whatever the hook causes appears after it in
    // the log. Deactivate and WillDestroyComponent keep the same order.
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Derud::Component::AwakeFromLoad(mode);
        Log().Add("Awake(" + Label() + "," + std::to_string((int)mode) + ")");
        if (onAwake != nullptr)
            onAwake(*this);
    }
    void Deactivate(Derud::DeactivateOperation operation) override
    {
        Log().Add("Deactivate(" + Label() + "," + std::to_string((int)operation) + ")");
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }
    void WillDestroyComponent() override
    {
        Log().Add("WillDestroy(" + Label() + ")");
        if (onWillDestroy != nullptr)
            onWillDestroy(*this);
    }
    // Stores the label while the owner can still be reached. The destructor may run later on the
    // deletion thread, when the game object is gone, and can only use this copy.
    void MainThreadCleanup() override
    {
        m_DestructorLabel = Label();
        Log().Add("Cleanup(" + m_DestructorLabel + ")");
        Derud::Component::MainThreadCleanup();
    }
    uint32_t CalculateSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(int bits) override { Log().Add("BitsChanged(" + Label() + "," + std::to_string(bits) + ")"); }

    // Per-instance test behaviour.
    void (*onAwake)(RecorderComponent&) = nullptr;
    void (*onDeactivate)(RecorderComponent&) = nullptr;
    void (*onWillDestroy)(RecorderComponent&) = nullptr;
    uint32_t supportedMessages = 0;
    // RecorderCLayerHandler treats a non-null value as the order to detach; it does not read what
    // the pointer refers to.
    void* userData = nullptr;

protected:
    // Protected, so a recorder cannot be deleted through a RecorderComponent pointer. An empty
    // label means that MainThreadCleanup never ran, and then nothing is reported.
    ~RecorderComponent() override
    {
        if (!m_DestructorLabel.empty())
            Log().AddDestructor(m_DestructorLabel);
    }

private:
    std::string m_DestructorLabel;
};

// One C++ class per registered id (the class id is what the object reports).
template<int kClassID>
class TestComponent : public RecorderComponent
{
public:
    TestComponent(MemLabelIdentifier label, ObjectCreationMode mode) : RecorderComponent(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)kClassID; }
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(TestComponent, label, 16)(label, mode);
    }
};

// The transform double: parent, children and one value to see what a merge copies.
class TestTransformBase : public RecorderComponent
{
public:
    TestTransformBase(MemLabelIdentifier label, ObjectCreationMode mode) : RecorderComponent(label, mode) {}
    // SetParent keeps the two sides in step: a transform is in the children of the one its parent
    // pointer names. Neither side owns the other.
    TestTransformBase* parent = nullptr;
    std::vector<TestTransformBase*> children;
    float position = 0.0f;

    // Leaves the old parent before joining the new one at the end of its children, so setting the
    // same parent again moves this transform last. The search must succeed, because erasing at the
    // end position is undefined. Loops are not refused; the consistency tests build one this way.
    void SetParent(TestTransformBase* newParent)
    {
        if (parent != nullptr)
            parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
        parent = newParent;
        if (newParent != nullptr)
            newParent->children.push_back(this);
    }
};

// Serves both transform ids. The shared base lets AsTestTransform accept either, while the
// relation between the two ids comes from the class table.
template<int kClassID>
class TestTransform : public TestTransformBase
{
public:
    TestTransform(MemLabelIdentifier label, ObjectCreationMode mode) : TestTransformBase(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)kClassID; }
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(TestTransform, label, 16)(label, mode);
    }
};

// A component that records nothing (benchmarks measure the object model, not the test log).
template<int kClassID>
class PlainTestComponent : public Derud::Component
{
public:
    PlainTestComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Derud::Component(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)kClassID; }
    static Object* PRODUCE(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(PlainTestComponent, label, 16)(label, mode);
    }
};

inline Object* ProduceNothing(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }

struct TestClass
{
    int classID;
    // Either another row of the table or a class that is registered before the table is read.
    int baseClassID;
    const char* name;
    bool isAbstract;
    Object::FactoryFunction* factory;
};

// For concrete classes whose objects are ordinary recorders. The transforms and the Plain classes
// need other factories, so their rows are written out in full.
#define GOTEST_CLASS(id, base, name) {id, base, name, false, &TestComponent<id>::PRODUCE}
#define GOTEST_ABSTRACT(id, base, name) {id, base, name, true, &ProduceNothing}

// Test-only classes on ids the build leaves free.
constexpr int CLASS_RecorderA = 311;
constexpr int CLASS_RecorderB = 312;
constexpr int CLASS_RecorderC = 313;
constexpr int CLASS_PlainA = 315;
constexpr int CLASS_PlainB = 316;
constexpr int CLASS_PlainC = 317;

// The engine classes the requirement tables name, with their real ids, names and bases.
inline const std::vector<TestClass>& TestClasses()
{
    // The order of the rows is free, since registration fetches a missing base first. The asset
    // bundle row produces an object that is a recorder in C++ but is registered under
    // EditorExtension, so its class id does not present it as a component.
    static const std::vector<TestClass> classes = {
        {CLASS_Transform, CLASS_Component, "Transform", false, &TestTransform<CLASS_Transform>::PRODUCE},
        {CLASS_RectTransform, CLASS_Transform, "RectTransform", false, &TestTransform<CLASS_RectTransform>::PRODUCE},
        GOTEST_ABSTRACT(CLASS_Behaviour, CLASS_Component, "Behaviour"),
        GOTEST_CLASS(CLASS_Camera, CLASS_Behaviour, "Camera"),
        GOTEST_ABSTRACT(CLASS_Renderer, CLASS_Component, "Renderer"),
        GOTEST_CLASS(CLASS_MeshRenderer, CLASS_Renderer, "MeshRenderer"),
        GOTEST_CLASS(CLASS_SpriteRenderer, CLASS_Renderer, "SpriteRenderer"),
        GOTEST_CLASS(CLASS_MeshFilter, CLASS_Component, "MeshFilter"),
        GOTEST_CLASS(CLASS_TextMesh, CLASS_Component, "TextMesh"),
        GOTEST_CLASS(CLASS_Rigidbody, CLASS_Component, "Rigidbody"),
        GOTEST_CLASS(CLASS_Rigidbody2D, CLASS_Component, "Rigidbody2D"),
        GOTEST_ABSTRACT(CLASS_Collider, CLASS_Component, "Collider"),
        GOTEST_CLASS(CLASS_BoxCollider, CLASS_Collider, "BoxCollider"),
        GOTEST_CLASS(CLASS_SphereCollider, CLASS_Collider, "SphereCollider"),
        GOTEST_CLASS(CLASS_CapsuleCollider, CLASS_Collider, "CapsuleCollider"),
        GOTEST_CLASS(CLASS_MeshCollider, CLASS_Collider, "MeshCollider"),
        GOTEST_ABSTRACT(CLASS_Joint, CLASS_Component, "Joint"),
        GOTEST_CLASS(CLASS_HingeJoint, CLASS_Joint, "HingeJoint"),
        GOTEST_ABSTRACT(CLASS_Collider2D, CLASS_Behaviour, "Collider2D"),
        GOTEST_CLASS(CLASS_BoxCollider2D, CLASS_Collider2D, "BoxCollider2D"),
        GOTEST_ABSTRACT(CLASS_Joint2D, CLASS_Behaviour, "Joint2D"),
        GOTEST_ABSTRACT(CLASS_AnchoredJoint2D, CLASS_Joint2D, "AnchoredJoint2D"),
        GOTEST_CLASS(CLASS_HingeJoint2D, CLASS_AnchoredJoint2D, "HingeJoint2D"),
        GOTEST_CLASS(CLASS_SpringJoint2D, CLASS_AnchoredJoint2D, "SpringJoint2D"),
        GOTEST_ABSTRACT(CLASS_Effector2D, CLASS_Behaviour, "Effector2D"),
        GOTEST_CLASS(CLASS_AreaEffector2D, CLASS_Effector2D, "AreaEffector2D"),
        GOTEST_CLASS(CLASS_PointEffector2D, CLASS_Effector2D, "PointEffector2D"),
        GOTEST_CLASS(CLASS_Canvas, CLASS_Behaviour, "Canvas"),
        GOTEST_ABSTRACT(CLASS_AudioBehaviour, CLASS_Behaviour, "AudioBehaviour"),
        GOTEST_CLASS(CLASS_AudioSource, CLASS_AudioBehaviour, "AudioSource"),
        GOTEST_CLASS(CLASS_AudioLowPassFilter, CLASS_Behaviour, "AudioLowPassFilter"),
        GOTEST_CLASS(CLASS_RecorderA, CLASS_Component, "RecorderA"),
        GOTEST_CLASS(CLASS_RecorderB, CLASS_Component, "RecorderB"),
        GOTEST_CLASS(CLASS_RecorderC, CLASS_Component, "RecorderC"),
        GOTEST_ABSTRACT(CLASS_PlainA, CLASS_Component, "PlainA"),
        {CLASS_PlainB, CLASS_PlainA, "PlainB", false, &PlainTestComponent<CLASS_PlainB>::PRODUCE},
        {CLASS_PlainC, CLASS_Component, "PlainC", false, &PlainTestComponent<CLASS_PlainC>::PRODUCE},
        {CLASS_AssetBundle, CLASS_EditorExtension, "AssetBundle", false, &TestComponent<CLASS_AssetBundle>::PRODUCE},
    };
    return classes;
}

// --- hierarchy hooks of the transform double -------------------------------------------------

inline TestTransformBase* AsTestTransform(Derud::Component& c) { return static_cast<TestTransformBase*>(&c); }

// The entries are matched to the hooks by position, so their order is fixed by the struct; the
// names in the comments do not bind anything.
inline const Derud::TransformHierarchyHooks& TestHierarchyHooks()
{
    static const Derud::TransformHierarchyHooks hooks = {
        /*getParent*/ [](Derud::Component& t) -> Derud::Component* { return AsTestTransform(t)->parent; },
        /*getChildCount*/ [](Derud::Component& t) { return (int)AsTestTransform(t)->children.size(); },
        /*getChild*/ [](Derud::Component& t, int i) -> Derud::Component* { return AsTestTransform(t)->children[i]; },
        /*removeFromParent*/
        [](Derud::Component& t, bool) {
            // Only the parent's list is edited, and the transform's own parent pointer keeps its
            // value. breakParentLink goes through SetParent and changes both sides.
            TestTransformBase* self = AsTestTransform(t);
            if (self->parent != nullptr)
            {
                auto& siblings = self->parent->children;
                siblings.erase(std::find(siblings.begin(), siblings.end(), self));
            }
            Log().Add("RemoveFromParent(" + self->Label() + ")");
        },
        /*breakParentLink*/
        [](Derud::Component& t) {
            TestTransformBase* self = AsTestTransform(t);
            self->SetParent(nullptr);
        },
        /*mergeTransformComponents*/
        [](Derud::Component& s, Derud::Component& d, bool copyValues) {
            TestTransformBase* source = AsTestTransform(s);
            TestTransformBase* destination = AsTestTransform(d);
            // A destination without a parent inherits the source's exact place: children X,
            // source, Y become X, destination, Y. A destination that already has a parent stays
            // there, and the source is just taken out of its list.
            if (source->parent != nullptr)
            {
                TestTransformBase* parent = source->parent;
                source->parent = nullptr;
                auto place = std::find(parent->children.begin(), parent->children.end(), source);
                if (destination->parent == nullptr)
                {
                    *place = destination;
                    destination->parent = parent;
                }
                else
                {
                    parent->children.erase(place);
                }
            }
            // The parent pointers are written directly, because SetParent would erase from
            // source->children while this loop walks it. The moved children come after the
            // destination's own.
            for (TestTransformBase* child : source->children)
            {
                child->parent = destination;
                destination->children.push_back(child);
            }
            source->children.clear();
            if (copyValues)
                destination->position = source->position;
            Log().Add(std::string("Merge(") + source->GetClassName() + "->" + destination->GetClassName() + "," + (copyValues ? "copy" : "nocopy") + ")");
        },
    };
    return hooks;
}

// --- message handlers of the test classes ------------------------------------------------------

inline void LogMessage(void* receiver, int messageID, MessageData& data)
{
    RecorderComponent* self = static_cast<RecorderComponent*>(static_cast<Derud::Component*>(receiver));
    std::string argument;
    // Messages registered with CLASS_Component carry the component concerned, and its class name
    // is appended. The layer message is registered with 0, so its event ends after the message
    // name.
    if (data.type == CLASS_Component)
        argument = "," + std::string(data.GetPointer<Derud::Component>()->GetClassName());
    Log().Add(std::string("Message(") + self->Label() + "," + Derud::GameObject::GetMessageHandler().MessageIDToName(messageID) + argument + ")");
}

// RecorderC: logs the layer message and, when its userData is set, detaches itself from inside
// the handler (the dispatch must then go on with the entries that follow).
inline void RecorderCLayerHandler(void* receiver, int messageID, MessageData& data)
{
    // Logged before the detach, while the label can still name the game object.
    LogMessage(receiver, messageID, data);
    RecorderComponent* self = static_cast<RecorderComponent*>(static_cast<Derud::Component*>(receiver));
    if (self->userData != nullptr && self->GetGameObjectPtr() != nullptr)
        self->GetGameObject().RemoveComponentAtIndex(self->GetGameObject().GetComponentIndex(self));
}

// --- the scope -----------------------------------------------------------------------------------

inline void RegisterTestClassRecursive(const TestClass& entry)
{
    // A base can be reached by recursion and again by the loop over the table; the early return
    // makes sure it is registered once.
    if (Object::ClassIDToRTTI(entry.classID) != nullptr)
        return;
    // BoxCollider, for example, first registers Collider, whose own base Component is already
    // known. Two rows that named each other as base would recurse without end, and a base that is
    // neither registered nor in the table is not supplied here.
    if (Object::ClassIDToRTTI(entry.baseClassID) == nullptr)
    {
        for (const TestClass& other : TestClasses())
            if (other.classID == entry.baseClassID)
                RegisterTestClassRecursive(other);
    }
    Object::RegisterClass((ClassIDType)entry.classID, (ClassIDType)entry.baseClassID, entry.name, 64, entry.factory, entry.isAbstract, false);
}

inline void RegisterAllTestClasses()
{
    // These come before the table because many of its rows build on Component, which has no row of
    // its own.
    Derud::GameObject::RegisterClass();
    Derud::Component::RegisterClass();
    TagManager::RegisterClass();
    for (const TestClass& entry : TestClasses())
        RegisterTestClassRecursive(entry);
}

inline void InitializeTestClasses()
{
    Derud::SetTransformHierarchyHooks(&TestHierarchyHooks());
    // A and B report three messages, C only the layer change. The last argument has to match what
    // LogMessage expects: CLASS_Component where the message carries a component, 0 where it does
    // not.
    for (int classID : {CLASS_RecorderA, CLASS_RecorderB})
    {
        Derud::GameObject::RegisterMessageHandler(classID, kDidAddComponent, &LogMessage, CLASS_Component);
        Derud::GameObject::RegisterMessageHandler(classID, kDidRemoveComponent, &LogMessage, CLASS_Component);
        Derud::GameObject::RegisterMessageHandler(classID, kLayerChanged, &LogMessage, 0);
    }
    Derud::GameObject::RegisterMessageHandler(CLASS_RecorderC, kLayerChanged, &RecorderCLayerHandler, 0);
}

// The object model of one test: registry, message tables, game-object class, the test classes,
// requirement tables; everything torn down again (remaining objects destroyed, newest first).
class GameObjectScope
{
public:
    // The calls build on each other, so keep their order: the object registry and message
    // identifiers first, then the class callbacks, then the calls that initialize the classes, and
    // last the message handlers and requirement tables, which refer to class ids.
    GameObjectScope()
    {
        BaseObjectManager::StaticInitialize();
        MessageIdentifier::StaticInitialize();
        // Starts each scope from the same id state, so that ids do not depend on which tests ran
        // before.
        Object::ResetLowestInstanceIDForTests();
        RegisterInitializeClassCallback(CLASS_GameObject, &RegisterAllTestClasses, &Derud::GameObject::InitializeClass, nullptr,
                                        &Derud::GameObject::CleanupClass);
        RegisterInitializeClassCallback(CLASS_RecorderA, nullptr, &InitializeTestClasses, nullptr, nullptr);
        Object::InitializeAllClasses();
        ManagerContextInitializeClasses();
        Derud::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Derud::GameObject::InitializeMessageHandlers();
        ComponentRequirements::InitComponentRequirements();
        Log().Clear();
    }

    // The remaining objects go first, because a recorder's cleanup still asks for its class name
    // and its owner. The class registry is taken down after them, and the log is cleared last to
    // drop what this teardown recorded.
    ~GameObjectScope()
    {
        DestroyRemainingObjects();
        Derud::SetTransformHierarchyHooks(nullptr);
        Object::CleanupAllClasses();
        ComponentRequirements::StaticDestroy();
        MessageIdentifier::StaticDestroy();
        BaseObjectManager::StaticDestroy();
        Object::ResetLowestInstanceIDForTests();
        Log().Clear();
    }

    GameObjectScope(const GameObjectScope&) = delete;
    GameObjectScope& operator=(const GameObjectScope&) = delete;

private:
    static void DestroyRemainingObjects()
    {
        InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMap();
        if (map == nullptr)
            return;
        // The ids are copied out because unloading changes the map, and sorted so that the order
        // does not follow the layout of the hash map.
        std::vector<int> ids;
        for (auto it = map->begin(); it != map->end(); ++it)
            ids.push_back(it->first);
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
        {
            // Game objects first would leave components pointing at freed memory: unlink first.
            if (Derud::GameObject* go = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id)))
                go->GetActiveListNode().RemoveFromList();
        }
        // Each id is looked up again, as unloading one object may already have removed another.
        for (int id : ids)
        {
            if (Object* object = Object::IDToPointer(id))
                UnloadObject(object);
        }
    }
};

// --- building blocks ------------------------------------------------------------------------------

// A game object with a transform double, active or not, optionally under a parent.
inline Derud::GameObject& MakeGameObject(const char* name, Derud::GameObject* parent = nullptr, bool active = true)
{
    Derud::GameObject& go = *static_cast<Derud::GameObject*>(Derud::GameObject::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(&go);
    SetNameAndResetGameObject(go, name);
    // The transform is the first component added, so it sits at index 0 and what a test adds
    // starts at index 1.
    Derud::Component* transform = AddComponentUnchecked(go, CLASS_Transform, nullptr, nullptr);
    // Linked before the activation, so the object already has its place in the hierarchy when
    // Activate runs. A parent passed in must have a transform, since the result of the query is
    // dereferenced unchecked.
    if (parent != nullptr)
        AsTestTransform(*transform)->SetParent(AsTestTransform(*parent->QueryComponentTransform()));
    if (active)
        go.Activate();
    return go;
}

}
