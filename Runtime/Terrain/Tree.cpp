#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/Wind.h"

IMPLEMENT_REGISTER_CLASS(Tree, Tree, &Tree::InitializeClass, nullptr, &Tree::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
// The message mask bit of "OnWillRenderObject" (the renderers read it into their scene node).
const uint32_t kSupportsOnWillRenderObject = 16;

void OnWillRenderObjectMessage(void* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
}

Tree::Tree(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Tree::~Tree() = default;

void Tree::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_Tree, kOnWillRenderObject, &OnWillRenderObjectMessage, kMessageParameterNone);
}

bool Tree::HasSpeedTreeWind() const
{
    // The class is looked up by its registered name: an object of any other class that the
    // stored reference names is no wind asset.
    const int classID = Object::StringToClassID(SpeedTreeWindAsset::GetClassStringStatic());
    if (classID < 0 || m_SpeedTreeWindAsset.GetInstanceID() == 0)
        return false;
    return InstanceIDToObjectChecked(m_SpeedTreeWindAsset.GetInstanceID(), classID) != nullptr;
}

uint32_t Tree::CalculateSupportedMessages()
{
    return kSupportsOnWillRenderObject;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = QueryComponent<Renderer>();
    if (renderer == nullptr)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    Vector4f wind = WindManager::GetInstance().ComputeWindForce(bounds);
    renderer->ClearCustomProperties();
    if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f || wind.w != 0.0f)
    {
        // The shaders bend the mesh in its own space.
        const Vector3f local = QueryComponent<Transform>()->InverseTransformDirection(Vector3f(wind.x, wind.y, wind.z));
        wind = Vector4f(local, wind.w);
    }
    DuvoraDod::FastPropertyName name;
    name.Init("_Wind");
    ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
    sheet.SetVector(name, wind, false);
    sheet.ComputeHash();
    // Without SpeedTree wind of its own the renderer may batch.
    if (MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
        meshRenderer->SetBatchingDisabled(false);
}

void Tree::WillDestroyComponent()
{
    Renderer* renderer = QueryComponent<Renderer>();
    if (renderer != nullptr && renderer->GetClassID() == CLASS_MeshRenderer)
    {
        renderer->ClearCustomProperties();
        static_cast<MeshRenderer*>(renderer)->SetBatchingDisabled(false);
    }
    SpeedTreeWindManager::GetInstance().DeleteLocalWind(m_LocalWind);
    m_LocalWind = nullptr;
    Super::WillDestroyComponent();
}
