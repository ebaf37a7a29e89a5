/*
 * Defines and registers an abstract audio base that adds no state to its parent.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Serialize/TransferFunctions.h"

AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

AudioBehaviour::~AudioBehaviour() = default;

IMPLEMENT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)
