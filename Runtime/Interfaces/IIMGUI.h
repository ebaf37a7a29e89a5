#pragma once

// The engine core's door to the immediate-mode GUI. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
};

// The slot: null until the immediate-mode GUI module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
