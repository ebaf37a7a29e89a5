// Native body of the script class ImageDecoding (namespace VuzerAroved): a picture file's
// pixels decoded into an array the caller keeps, by the decoder Texture2D.LoadImage uses, with
// no engine object touched, so that script code may call it from a thread of its own.
#include <cstdint>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// True when `file` holds an RGB24 picture (a JPEG) of exactly width x height and its pixels are
// in `pixels`, rows bottom-up as LoadImage leaves them in a texture; false for null arrays, a
// `pixels` smaller than width x height x 3, another size or format, or bytes the decoder
// refuses (the pixels are then undefined). Any thread.
bool DecodeRGB24(ScriptingArray* file, ScriptingArray* pixels, int width, int height)
{
    if (file == nullptr || pixels == nullptr || width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    const uintptr_t length = scripting_array_length(file);
    const uint64_t needed = uint64_t(width) * uint64_t(height) * 3u;
    if (length == 0 || scripting_array_length(pixels) < needed)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(scripting_array_element_ptr(file, 0, 1));
    uint8_t* into = static_cast<uint8_t*>(scripting_array_element_ptr(pixels, 0, 1));
    return DecodeImageFileIntoView(bytes, length, [&](int decodedWidth, int decodedHeight, TextureFormat format) {
        if (format != kTexFormatRGB24 || decodedWidth != width || decodedHeight != height)
            return ImageReference();
        return ImageReference(width, height, width * 3, kTexFormatRGB24, into);
    });
}

// True when the decoder makes a whole picture of `file` (JPEG or PNG, any size), where a texture
// would otherwise be given the placeholder without a word; false for null, empty, cut or
// garbled bytes. Any thread.
bool IsPicture(ScriptingArray* file)
{
    if (file == nullptr)
        return false;
    const uintptr_t length = scripting_array_length(file);
    if (length == 0)
        return false;
    Image decoded;
    return DecodeImageFile(static_cast<const uint8_t*>(scripting_array_element_ptr(file, 0, 1)), length, decoded);
}

void RegisterImageDecodingBindings()
{
    scripting_add_internal_call("VuzerAroved.ImageDecoding::DecodeRGB24", reinterpret_cast<const void*>(&DecodeRGB24));
    scripting_add_internal_call("VuzerAroved.ImageDecoding::IsPicture", reinterpret_cast<const void*>(&IsPicture));
}

InternalCallRegistration sImageDecodingBindingsRegistration(&RegisterImageDecodingBindings);
}
