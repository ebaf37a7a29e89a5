#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Graphics/Texture/Texture.h"

// What a control shows: a text, a tooltip and an image. The strings own their characters: the
// script runtime's moving collector may relocate a script string while the content is in use.
struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;

    // The image when it names a texture that exists; null otherwise.
    Texture* GetImage() const { return m_Image; }
};
