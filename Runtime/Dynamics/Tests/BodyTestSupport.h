#pragma once
// The object model, a physics manager in slot 9 and the scene for body, report and constant-force
// tests, with a recording component that handles the trigger, collision and joint-break messages.

#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsCollision.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

constexpr ClassIDType CLASS_ReportRecorder = 326;

// What one delivered message looked like at delivery.
struct RecordedMessage
{
    std::string message;
    std::string receiver;   // the receiving game object's name
    std::string argument;   // the collider's game object's name, or the side for a collision
    bool flipped = false;
    Vector3f normal;
    float force = 0;
};

// A component that handles the six report messages and records them; its supported-message bits
// are the test's choice (1: collision stay, 2: enter and exit, 512: trigger stay).
class ReportRecorder : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ReportRecorder, Derud::Component)

public:
    ReportRecorder(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass()
    {
        for (const MessageIdentifier* m : {&kEnterTrigger, &kExitTrigger, &kStayTrigger})
            Derud::GameObject::RegisterMessageHandler(CLASS_ReportRecorder, *m, &OnTrigger, CLASS_Collider);
        for (const MessageIdentifier* m : {&kEnterContact, &kExitContact, &kStayContact})
            Derud::GameObject::RegisterMessageHandler(CLASS_ReportRecorder, *m, &OnContact, kMessageParameterCollision);
        Derud::GameObject::RegisterMessageHandler(CLASS_ReportRecorder, kJointBreak, &OnJointBreak, kMessageParameterFloat);
        // A receiver, so character controllers record their hits.
        Derud::GameObject::RegisterMessageHandler(CLASS_ReportRecorder, kControllerColliderHit, &OnControllerHit,
                                                  kMessageParameterScriptingObject);
    }

    uint32_t CalculateSupportedMessages() override { return m_Bits; }
    void SetBits(uint32_t bits)
    {
        m_Bits = bits;
        GetGameObject().SetSupportedMessagesDirty();
    }

    static std::vector<RecordedMessage>& Journal()
    {
        static std::vector<RecordedMessage> journal;
        return journal;
    }

protected:
    ~ReportRecorder() override = default;

private:
    static ReportRecorder& Self(void* receiver)
    {
        return *static_cast<ReportRecorder*>(static_cast<Derud::Component*>(receiver));
    }
    static void OnTrigger(void* receiver, int messageID, MessageData& data)
    {
        RecordedMessage r;
        r.message = Derud::GameObject::GetMessageHandler().MessageIDToName(messageID);
        r.receiver = Self(receiver).GetGameObject().GetName();
        r.argument = data.GetPointer<Collider>()->GetGameObject().GetName();
        Journal().push_back(r);
    }
    static void OnControllerHit(void*, int, MessageData&) {}
    // The argument is the broken joint's force.
    static void OnJointBreak(void* receiver, int messageID, MessageData& data)
    {
        RecordedMessage r;
        r.message = Derud::GameObject::GetMessageHandler().MessageIDToName(messageID);
        r.receiver = Self(receiver).GetGameObject().GetName();
        r.force = data.GetFloat();
        Journal().push_back(r);
    }
    static void OnContact(void* receiver, int messageID, MessageData& data)
    {
        const Collision& c = *data.GetPointer<Collision>();
        RecordedMessage r;
        r.message = Derud::GameObject::GetMessageHandler().MessageIDToName(messageID);
        r.receiver = Self(receiver).GetGameObject().GetName();
        const Collider* own = c.collider[c.flipped ? 1 : 0];
        r.argument = own ? own->GetGameObject().GetName() : "";
        r.flipped = c.flipped;
        if (!c.contacts.empty())
            r.normal = c.contacts[0].normal;
        Journal().push_back(r);
    }

    uint32_t m_Bits = 0;
};

inline void RegisterBodyTestClasses()
{
    RegisterInitializeClassCallback(CLASS_ReportRecorder, &ReportRecorder::RegisterClass, &ReportRecorder::InitializeClass,
                                    nullptr, nullptr);
}

class BodyTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterBodyTestClasses;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    BodyTest() : m_Model(ModelOptions()) { Derud::GameObject::InitializeMessageHandlers(); }

    void SetUp() override
    {
        ReportRecorder::Journal().clear();
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        ASSERT_NE(GetDynamicsScene(), nullptr);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    static constexpr float kStep = 0.02f;
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            PhysicsFixedUpdateWithTime(kStep);
    }

    // A game object with a transform at `position` and the named components.
    static Derud::GameObject& Make(const char* name, const Vector3f& position, const char* first, const char* second = nullptr,
                                   const char* third = nullptr)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", first, second, third, nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        return go;
    }
    static ::Transform& TransformOf(const Derud::GameObject& go) { return *go.QueryComponent<::Transform>(); }
    static Rigidbody& BodyOf(const Derud::GameObject& go) { return *go.QueryComponent<Rigidbody>(); }
    // A still body without drag, so velocities after a step are what the forces gave.
    static Rigidbody& FreeBody(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Rigidbody& body = BodyOf(Make(name, position, "Rigidbody", "BoxCollider"));
        body.SetUseGravity(false);
        body.SetDrag(0);
        body.SetAngularDrag(0);
        return body;
    }
    // A new scene and manager, as after a world's end: a scene keeps state of the pairs it has
    // seen, so runs that must agree each start from one.
    void FreshScene()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
        CleanupDynamicsScene();
        CreateDynamicsScene(false);
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
    }
    // FNV-1a over the bytes of a pose, for runs compared bit for bit.
    static void MixPose(uint64_t& hash, const Vector3f& p, const Quaternionf& q)
    {
        const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(values);
        for (size_t i = 0; i < sizeof(values); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    static constexpr uint64_t kHashSeed = 1469598103934665603ull;

    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const RecordedMessage& r : ReportRecorder::Journal())
            out.push_back(r.message + " " + r.receiver + "<-" + r.argument);
        return out;
    }

    ScopedObjectModel m_Model;
    PhysicsManager* m_Manager = nullptr;
};
