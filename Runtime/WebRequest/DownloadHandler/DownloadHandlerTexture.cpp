/*
 * Decodes the kept bytes at completion and balances the texture's use count in the destructor.
 */
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"

#include "Runtime/Graphics/Texture/ImageLoading.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

void DownloadHandlerTexture::OnCompleteContent()
{
    // A repeated completion keeps the texture already made, so its use count is taken once.
    if (m_Texture == nullptr && GetLength() != 0)
    {
        m_Texture = CreateTextureFromBufferOnBackgroundThread(GetBytes(), GetLength(), m_MarkNonReadable, true);
        if (m_Texture != nullptr)
            m_Texture->AddRef();
    }
    DownloadHandlerBuffer::OnCompleteContent();
}

DownloadHandlerTexture::~DownloadHandlerTexture()
{
    if (m_Texture != nullptr)
        m_Texture->Release();
}
