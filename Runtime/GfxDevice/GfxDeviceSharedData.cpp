#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"

// What the device is handed along with data it may read later. A device that reads the data
// during the call (this base, and the OpenGL ES device that keeps it) lets go at once; the
// threaded client keeps the reference until its worker has run the commands before the release.

namespace
{
AsyncResourceUploader* s_Uploader = nullptr;
}

void SetAsyncResourceUploader(AsyncResourceUploader* uploader) { s_Uploader = uploader; }
AsyncResourceUploader* GetAsyncResourceUploader() { return s_Uploader; }

void GfxDevice::ReleaseSharedMeshData(const SharedMeshData* data)
{
    if (data)
        data->Release();
}

void GfxDevice::ReleaseSharedTextureData(const SharedTextureData* data)
{
    if (data)
        data->ReleaseRef();
}

void GfxDevice::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::Arg* arg)
{
    if (arg)
        arg->Release();
}

void GfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB)
{
    if (s_Uploader)
        s_Uploader->AsyncResourceUpload(*this, timeSliceMs, bufferSizeMB);
}

void GfxDevice::SyncAsyncResourceUpload(TextureID, const AsyncFence& fence, int bufferSizeMB)
{
    if (s_Uploader)
        s_Uploader->SyncAsyncResourceUpload(*this, fence, bufferSizeMB);
}
