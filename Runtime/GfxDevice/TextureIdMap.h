#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The process-wide map from engine texture ids to the device's native texture records (a
// pointer-sized value). Open addressing, empty key -1, deleted key -2. Main thread only.
class TextureIdMap
{
public:
    static void Initialize();
    static void Uninitialize();

    // Inserts the pair, or overwrites the value when the id is present.
    static void UpdateTexture(TextureID id, uintptr_t nativeTexture);
    // Absent ids are ignored.
    static void RemoveTexture(TextureID id);
    // 0 when absent.
    static uintptr_t QueryNativeTexture(TextureID id);
    static size_t Size();

    template<typename T>
    static T* QueryTexture(TextureID id) { return reinterpret_cast<T*>(QueryNativeTexture(id)); }
};
