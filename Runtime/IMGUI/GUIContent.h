#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Graphics/Texture/Texture.h"

// What a control shows: a text, a tooltip and an image. A content made from a script content for
// one call borrows the script strings' characters, pinned (the runtime's collector moves
// strings) until the content lets them go; a content kept beyond the call (a window's title, a
// tooltip) is a copy, which owns its characters.
struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;

    // The image when it names a texture that exists; null otherwise.
    Texture* GetImage() const { return m_Image; }
};
