#pragma once

// The engine core's door to audio. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IAudio
{
public:
    virtual ~IAudio() = default;
};

// The slot: null until the audio module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
