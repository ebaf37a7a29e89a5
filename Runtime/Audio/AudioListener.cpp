#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

AudioListener::~AudioListener()
{
    m_Node.RemoveFromList();
}

void AudioListener::AddToManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    m_HasPosition = false;
    ApplyFilters();
    DoUpdate();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Derud::GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || go == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Derud::Component& component = go->GetComponentAtIndex(i);
        SoundSystem::DSP* dsp = nullptr;
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(&component))
            dsp = filter->GetDSP();
        else if (RezuZarozuzer* behaviour = dynamic_cast<RezuZarozuzer*>(&component))
        {
            AudioCustomFilter* custom = behaviour->GetOrCreateAudioCustomFilter();
            // A script filter a source took first stays with the source.
            if (custom == nullptr || custom->m_Source != nullptr)
                continue;
            custom->m_Listener = this;
            dsp = custom->GetOrCreateDSP();
            if (dsp != nullptr)
                dsp->setBypass(!behaviour->IsAddedToManager());
        }
        if (dsp == nullptr)
            continue;
        AUDIO_CHECK_TEXT(dsp->remove(), "dsp->remove()");
        AUDIO_CHECK_TEXT(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

void AudioListener::Cleanup()
{
    Derud::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (AudioFilter* filter = dynamic_cast<AudioFilter*>(&go->GetComponentAtIndex(i)))
            filter->Cleanup();
}

namespace
{
void ListenerDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
}

void AudioListener::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_AudioListener, kDidAddComponent, &ListenerDidAddComponent, CLASS_Component);
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
}

void AudioListener::DoUpdate()
{
    AudioManager* manager = GetAudioManagerPtr();
    Derud::GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || go == nullptr)
        return;
    Transform* transform = go->QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    Vector3f velocity(0, 0, 0);
    const TimeManager* time = GetTimeManagerPtr();
    // The listener always hears with its own displacement, also on a rigid body: the body's
    // velocity is the sources' rule only.
    if (m_HasPosition && time != nullptr)
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    m_LastPosition = position;
    m_HasPosition = true;
    // Every listener sets the engine's one listener, in list order: with several, the last one
    // updated wins for the 3D attributes, while sources take the first one's matrix.
    // A direction squashed to nothing (a zero scale) is handed on as the zero vector.
    auto direction = [](const Vector3f& v) {
        float length = Magnitude(v);
        return length > Vector3f::epsilon ? v / length : Vector3f(0, 0, 0);
    };
    // The axes carry the transform's scale, so an axis scaled to nothing gives no direction.
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
    manager->UpdateListener(position, velocity, direction(localToWorld.MultiplyVector3(Vector3f(0, 0, 1))), direction(localToWorld.MultiplyVector3(Vector3f(0, 1, 0))));
}

void AudioListener::Update()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = GetAudioManager().GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = GetAudioManager().GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

IMPLEMENT_CLASS_HAS_INIT(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
