#pragma once

#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

class Texture2D;

// Keeps the bytes like the buffer handler and decodes them into a texture when the content is
// complete (on the request's worker; the texture's registration and upload run as a main-thread
// job). Bytes that are not an image give no texture rather than the question-mark placeholder.
// The handler holds one use count on its texture: the texture goes with the handler unless
// something else holds it.
class DownloadHandlerTexture : public DownloadHandlerBuffer
{
public:
    explicit DownloadHandlerTexture(bool markNonReadable = false) : m_MarkNonReadable(markNonReadable) {}

    // Decodes first and only then reports done, so whoever sees done finds the texture final.
    void OnCompleteContent() override;
    // Null before completion, for an empty body and for bytes that do not decode.
    Texture2D* GetTexture() const { return m_Texture; }

    ~DownloadHandlerTexture() override;

private:
    Texture2D* m_Texture = nullptr;
    bool m_MarkNonReadable;
};
