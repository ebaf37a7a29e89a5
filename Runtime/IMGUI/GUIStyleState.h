#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"

// How a GUI style looks in one interaction state: the background drawn nine-sliced behind the
// control and the colour of its text. A state without a background is never shown (the style
// falls back to its normal state), so its colour is used only through the normal state.
struct GUIStyleState
{
    PPtr<Texture2D> m_Background;
    ColorRGBAf m_TextColor{0, 0, 0, 1};

    // The background when it names a texture that exists (or loads); null otherwise.
    Texture2D* GetBackground() const { return m_Background; }
};
