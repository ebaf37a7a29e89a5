#pragma once

#include "Runtime/GameCode/Behaviour.h"

// The base of the audio components that take part in the audio manager's updates (class id
// 180, abstract): sources and listeners. Main thread.
class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioBehaviour, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~AudioBehaviour() override;
};

template<class TransferFunction>
void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
