/*
 * Connects lens flare components and flare-drawing cameras to the shared flare manager, which does
 * the visibility tests and the drawing. A LensFlare takes a slot in AddToManager, and its setters
 * and transform message then copy its whole state into that slot through PushState, so the manager
 * works from a copy. A FlareLayer registers the camera on its own game object, and its class setup
 * hooks the drawing function into the camera code. The Flare asset only holds data, which the
 * manager looks up when it draws.
 */
#include "Runtime/Camera/Lighting/Flare.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Lighting/FlareManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(Flare, Flare, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Flare)
IMPLEMENT_REGISTER_CLASS(LensFlare, LensFlare, &LensFlare::InitializeClass, nullptr, &CleanupFlareManager)
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
IMPLEMENT_REGISTER_CLASS(FlareLayer, FlareLayer, &FlareLayer::InitializeClass, nullptr, &FlareLayer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

Flare::Flare(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

Flare::~Flare() = default;

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Resolve();
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture != nullptr ? texture->GetInstanceID() : 0);
}

// Returns true on the first call and false afterwards, so asking uses the warning up; call it only
// when the warning will really be printed.
bool Flare::TakeTooManyElementsWarning()
{
    const bool first = !m_WarnedTooManyElements;
    m_WarnedTooManyElements = true;
    return first;
}

LensFlare::LensFlare(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

LensFlare::~LensFlare() = default;

void LensFlare::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_LensFlare, kTransformChanged, &LensFlare::OnTransformChanged,
                                              kMessageParameterInt);
}

void LensFlare::OnTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(static_cast<Derud::Component*>(receiver))->TransformChanged();
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    // A bit mask: 6 is binary 110, so layers 1 and 2 do not hide the flare. The manager inverts it
    // to get the raycast mask.
    m_IgnoreLayers = 6;
    m_Directional = false;
    m_Flare = PPtr<Flare>();
}

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Freshly loaded components were registered (and pushed) by the behaviour already.
    if ((mode & 1) == 0)
        PushState();
}

void LensFlare::PushState()
{
    // Without a slot there is nothing to update. The setters rely on this: on a disabled flare
    // they only store the value, and AddToManager pushes it later.
    if (m_Handle == -1 || GetGameObjectPtr() == nullptr)
        return;
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    // Holds a world position for a point flare but the forward direction for a directional one;
    // the manager tells them apart by the flag passed with it.
    Vector3f position;
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.Resolve(), position, m_Directional, m_Brightness, m_Color, m_FadeSpeed,
                                  m_IgnoreLayers);
}

void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    PushState();
}

void LensFlare::RemoveFromManager()
{
    // Uses the pointer getter because GetFlareManager would create a new manager if the old one
    // were already deleted.
    if (m_Handle != -1)
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->DeleteFlare(m_Handle);
    // Clearing the handle keeps later setters from writing into a slot that another flare may have
    // taken over.
    m_Handle = -1;
}

void LensFlare::TransformChanged()
{
    PushState();
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = PPtr<Flare>(flare != nullptr ? flare->GetInstanceID() : 0);
    PushState();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    PushState();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    PushState();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    PushState();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    PushState();
}

FlareLayer::FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

FlareLayer::~FlareLayer() = default;

void FlareLayer::InitializeClass()
{
    SetCameraFlareLayerRenderer(&RenderCameraFlares);
}

void FlareLayer::CleanupClass()
{
    SetCameraFlareLayerRenderer(nullptr);
}

void FlareLayer::AddToManager()
{
    if (Camera* camera = GetGameObject().QueryComponent<Camera>())
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    // The layer can be removed after its game object link or the manager is gone; then there is no
    // list to drop.
    if (GetGameObjectPtr() == nullptr || GetFlareManagerPtr() == nullptr)
        return;
    if (Camera* camera = GetGameObject().QueryComponent<Camera>())
        GetFlareManager().RemoveCamera(*camera);
}
