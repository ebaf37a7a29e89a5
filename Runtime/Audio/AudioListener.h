#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// The ears of the scene (class id 81): hands the audio engine its position, velocity and
// orientation every frame. The audio manager's first listener is the one sources measure
// their distance to. Main thread.
class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;
    // Asks every filter of the game object to release its unit (before the engine closes).
    void Cleanup();
    // Puts the game object's filter units on the manager's "FX_IgnoreVol" group, so every sound
    // routed through the effect groups passes them; safe to run again (each unit is removed from
    // wherever it was first).
    void ApplyFilters();

    // Runs ApplyFilters when a component is added to a listener's game object.
    static void InitializeClass();
    static void CleanupClass() {}

    // Where the listener was at its last update (the distance model reads it).
    const Vector3f& GetPosition() const { return m_LastPosition; }
    // The transform's world-to-local matrix at the last update (identity before it); sources
    // hand it to their spatializer.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    ListNode<AudioListener> m_Node{this};

protected:
    ~AudioListener() override;

private:
    void DoUpdate();

    Vector3f m_LastPosition{0, 0, 0};
    Matrix4x4f m_WorldToLocal;
    int m_VelocityUpdateMode = 0;
    bool m_HasPosition = false;
};

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
