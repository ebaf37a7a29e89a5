#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Graphics/Transform.h"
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
    DoUpdate();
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
    Vector3f velocity(0, 0, 0);
    const TimeManager* time = GetTimeManagerPtr();
    if (m_HasPosition && time != nullptr)
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    m_LastPosition = position;
    m_HasPosition = true;
    // Listener 0 is the first listener; later ones only keep their place in the list.
    if (manager->GetAudioListener() != this)
        return;
    manager->UpdateListener(position, velocity, transform->TransformDirection(Vector3f(0, 0, 1)), transform->TransformDirection(Vector3f(0, 1, 0)));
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

IMPLEMENT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
