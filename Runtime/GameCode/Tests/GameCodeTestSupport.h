#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"

// Test classes on ids the build leaves free:
//   TestBehaviour (10): a Behaviour that joins all three update managers under m_Order and
//     records every call into the shared journal;
//   TestReferencer (14): a plain component holding references (for instantiation);
//   TestNamedAsset (16): a named asset outside any game object.
constexpr ClassIDType CLASS_TestBehaviour = ClassIDType(10);
constexpr ClassIDType CLASS_TestReferencer = ClassIDType(14);
constexpr ClassIDType CLASS_TestNamedAsset = ClassIDType(16);

// What the test classes did, in order, as short words ("U:a" for an Update of the behaviour
// named a, "F:", "L:", "Add:", "Remove:").
inline std::vector<std::string>& TestJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

class TestBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(TestBehaviour, Behaviour)

public:
    TestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Super(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }

    void Update() override { Record("U", m_OnUpdate); }
    void FixedUpdate() override { Record("F", m_OnFixedUpdate); }
    void LateUpdate() override { Record("L", m_OnLateUpdate); }

    void AddToManager() override
    {
        ++m_AddCount;
        TestJournal().push_back("Add:" + m_Tag);
        GetBehaviourManager().AddBehaviour(m_UpdateNode, m_Order);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Order);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, m_Order);
    }
    void RemoveFromManager() override
    {
        ++m_RemoveCount;
        TestJournal().push_back("Remove:" + m_Tag);
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

    // Instantiation writes the state wholesale, as the serialized transfer would (the switch
    // without applying the rule: the clone is not awake yet).
    void SetCopiedState(uint8_t enabled, int order, const std::string& tag)
    {
        m_Enabled = enabled;
        m_Order = order;
        m_Tag = tag;
    }

    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }

    std::string m_Tag;
    int m_Order = 0;
    int m_AddCount = 0;
    int m_RemoveCount = 0;
    std::function<void(TestBehaviour&)> m_OnUpdate;
    std::function<void(TestBehaviour&)> m_OnFixedUpdate;
    std::function<void(TestBehaviour&)> m_OnLateUpdate;

protected:
    ~TestBehaviour() override = default;

private:
    void Record(const char* what, std::function<void(TestBehaviour&)>& action)
    {
        TestJournal().push_back(std::string(what) + ":" + m_Tag);
        if (action)
            action(*this);
    }

    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};

class TestReferencer : public Derud::Component
{
    REGISTER_DERIVED_CLASS(TestReferencer, Derud::Component)

public:
    TestReferencer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    PPtr<Object> m_Target;
    PPtr<Object> m_Other;
    int m_Value = 0;
    std::vector<int> m_AwakeModes;

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        m_AwakeModes.push_back((int)mode);
        TestJournal().push_back("Awake:" + std::to_string(m_Value));
    }

protected:
    ~TestReferencer() override = default;
};

class TestNamedAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TestNamedAsset, NamedObject)

public:
    TestNamedAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    int m_Value = 0;
    int m_AwakeCount = 0;
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        ++m_AwakeCount;
    }

protected:
    ~TestNamedAsset() override = default;
};

inline void RegisterGameCodeTestClasses()
{
    RegisterInitializeClassCallback(CLASS_TestBehaviour, &TestBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestReferencer, &TestReferencer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_TestNamedAsset, &TestNamedAsset::RegisterClass, nullptr, nullptr, nullptr);
}

// The clocks the delayed-call manager reads, set by the test.
struct TestClock
{
    static inline double fixedTime = 0.0;
    static inline double dynamicTime = 0.0;
    static inline double activeTime = 0.0;
    static inline int frameCount = 0;

    static double Fixed() { return fixedTime; }
    static double Dynamic() { return dynamicTime; }
    static double Active() { return activeTime; }
    static int Frame() { return frameCount; }

    // Every clock at `time`.
    static void SetAll(double time)
    {
        fixedTime = dynamicTime = activeTime = time;
    }
    static void Reset()
    {
        SetAll(0.0);
        frameCount = 0;
    }
};

// The object model with the engine's classes and the test classes, the behaviour managers, a
// delayed-call manager in its context slot and the test clock.
class GameCodeTest : public ::testing::Test
{
protected:
    GameCodeTest()
    {
        TestJournal().clear();
        TestClock::Reset();
        static const DelayedCallClock clock = {&TestClock::Fixed, &TestClock::Dynamic, &TestClock::Active, &TestClock::Frame};
        SetDelayedCallClock(&clock);
        m_DelayedCalls = CreateObjectFromCode<DelayedCallManager>();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_DelayedCalls);
    }

    ~GameCodeTest() override
    {
        SetDelayedCallClock(nullptr);
        TestJournal().clear();
    }

    static ScopedObjectModel::Options TestOptions()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterGameCodeTestClasses;
        // Start-up assigns the message ids before the classes register their handlers.
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // A game object with a transform, active unless asked otherwise.
    Derud::GameObject& MakeGameObject(const char* name, bool active = true)
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->SetName(name);
        Transform* transform = CreateObjectFromCode<Transform>();
        go->AddComponentInternal(transform);
        if (active)
            go->Activate();
        return *go;
    }

    static Transform& TransformOf(Derud::GameObject& go)
    {
        return *static_cast<Transform*>(go.QueryComponentTransform());
    }

    TestBehaviour& AddBehaviour(Derud::GameObject& go, const char* tag, int order = 0, bool enabled = true)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(Object::Produce(CLASS_TestBehaviour));
        behaviour->m_Tag = tag;
        behaviour->m_Order = order;
        if (!enabled)
            behaviour->SetEnabled(false);
        go.AddComponentInternal(behaviour);
        return *behaviour;
    }

    // The journal entries starting with `prefix`, without it.
    static std::vector<std::string> Journal(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& entry : TestJournal())
        {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                out.push_back(entry.substr(prefix.size()));
        }
        return out;
    }

    ScopedObjectModel m_ObjectModel{TestOptions()};
    DelayedCallManager* m_DelayedCalls = nullptr;
};
