#pragma once

namespace TextRendering
{
// The engine core's door to text rendering. The operations are declared by the text-rendering
// module; core code only tests the slot and skips the feature while it is null.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
};

// The slot: null until the text-rendering module stores its implementation, null again after its
// clean-up. Main thread at start-up and shut-down; read afterwards without locking.
ITextRendering* GetITextRendering();
void SetITextRendering(ITextRendering* module);
}
