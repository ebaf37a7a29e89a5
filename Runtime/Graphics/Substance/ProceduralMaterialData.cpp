/*
 * Implements the records that carry a procedural material's state to the generator, and the step
 * that turns this state into engine work. The graph data and the archive are shared by reference
 * count, while each texture input owns its pixel buffers. ProcessTextures drives a run: it pushes
 * changed inputs and the outputs they affect, pushes both again as hints, starts the computation
 * and then post-processes the results. ApplyTextureInput supplies the pixels of image inputs in
 * the layout requested. CopyFromMaterial and SyncMaterial connect a record with the real texture
 * objects before and after the work.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Negative types mean no components. The test must come before the cast, which would turn -1 into
// a huge unsigned value.
int GetSubstanceInputComponentCount(int internalType)
{
    return internalType < 0 ? 0 : SubstanceInputComponentCount(static_cast<unsigned>(internalType));
}

bool IsSubstanceInputIntegerType(int internalType)
{
    return internalType >= 0 && SubstanceInputIsInteger(static_cast<unsigned>(internalType));
}

// ---- SubstanceData ----

void SubstanceData::Init()
{
    graphData = nullptr;
    engineHandle = nullptr;
    // The count starts at zero, not one: the creator holds no reference, and the first AddRef, for
    // instance from SetSubstanceData, makes the first owner.
    referenceCount.store(0, std::memory_order_seq_cst);
    loadingCount.store(0, std::memory_order_seq_cst);
    borrowed = false;
    budgetLevel = 0;
    cacheSize = 4;
}

// Gives back one reference; the last one destroys the object, so the caller must not use the
// pointer afterwards.
void SubstanceData::Release()
{
    // fetch_sub returns the value before the subtraction, so 1 means this call removed the last
    // reference. When two threads release at once, just one of them sees 1 and goes on to free.
    if (referenceCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    // The system is told while the object and its handle are still intact. Without a system the
    // handle is released directly, or it would leak.
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
    {
        system->NotifySubstanceDataDestroyed(this);
        system->ReleaseSubstanceHandle(engineHandle);
    }
    else if (engineHandle != nullptr)
        substanceHandleRelease(engineHandle);
    // Borrowed graph data belongs to someone else and is left alone.
    if (!borrowed)
        DERUD_FREE(kMemSubstance, graphData);
    // The destructor is called by hand because the memory goes back through DERUD_FREE, which
    // takes raw memory, not through delete.
    this->~SubstanceData();
    DERUD_FREE(kMemSubstance, this);
}

// Maps the cache size to a level: 0 gives 1, 1 gives 2, and both 2 and 3 give 3. Values outside 0
// to 3, such as the 4 set by Init, give 0. The range test also guards the table index.
void SubstanceData::SetProceduralMemoryBudget(ProceduralCacheSize size)
{
    cacheSize = size;
    static const int kLevels[4] = {1, 2, 3, 3};
    budgetLevel = size >= 0 && size <= 3 ? kLevels[size] : 0;
}

// ---- TextureInput ----

TextureInput::TextureInput(const TextureInput& other) : textureID(other.textureID), inputParameters(other.inputParameters)
{
}

// Takes the texture ID and parameters but not the image or wide buffer, as the copy constructor
// does. Each object frees its own buffers, so sharing the pointers would free them twice. With no
// image here, the next ApplyTextureInput rebuilds the pixels and sets the buffer pointer again.
TextureInput& TextureInput::operator=(const TextureInput& other)
{
    // Without this test, assigning an object to itself would throw away its own pixels in Clean.
    if (this == &other)
        return *this;
    Clean();
    textureID = other.textureID;
    inputParameters = other.inputParameters;
    return *this;
}

TextureInput::~TextureInput()
{
    Clean();
}

// Creates the image on first use and keeps ownership of it; ClearImage ends the life of the
// returned pointer.
Image* TextureInput::GetImage()
{
    if (image == nullptr)
        image = DERUD_NEW_ALIGNED(Image, kMemSubstance, 16)();
    return image;
}

void TextureInput::ClearImage()
{
    if (image != nullptr)
        DERUD_DELETE(image, kMemSubstance);
    image = nullptr;
}

void TextureInput::Clean()
{
    DERUD_FREE(kMemSubstance, wideBuffer);
    wideBuffer = nullptr;
    ClearImage();
}

// Converts the extracted 8-bit RGB or RGBA image into the form the request asked for. Grey and
// wide fills the 16-bit buffer with one channel, grey alone replaces the image with a one-channel
// one, and wide alone fills the 16-bit buffer with 3 or 4 channels. With neither, or with no
// image, nothing happens.
void TextureInput::CheckFor16bOrGrayscaleConversion(bool grey, bool wide, int bytesPerPixel)
{
    if (image == nullptr || (!grey && !wide))
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    const int stride = grey ? 3 : 4;  // the extracted image: RGB for grey requests, RGBA otherwise
    if (grey && wide)
    {
        if (wideBuffer == nullptr)
            return;
        uint16_t* out = reinterpret_cast<uint16_t*>(wideBuffer);
        // Source rows are fetched by GetRowPtr because an image may pad them, while the 16-bit
        // output is tightly packed at w values per row.
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = image->GetRowPtr(y);
            // The sum is scaled before the division to keep the fraction of the average. Bytes 10,
            // 20, 31 give 61 * 256 / 3 = 5205, where dividing first would give 20 * 256 = 5120.
            // The maths is done in int, and the largest result, 65280, fits 16 bits.
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = row + x * stride;
                out[y * w + x] = static_cast<uint16_t>(((p[0] + p[1] + p[2]) * 256) / 3);
            }
        }
        return;
    }
    if (grey)
    {
        // A second image is needed because the RGB pixels are still being read while the grey ones
        // are written.
        Image* single = DERUD_NEW_ALIGNED(Image, kMemSubstance, 16)();
        single->SetImage(w, h, kTexFormatAlpha8, true);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* row = image->GetRowPtr(y);
            uint8_t* out = single->GetRowPtr(y);
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = row + x * stride;
                out[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
            }
        }
        // The old pixels die here, so the engine's buffer pointer has to move to the new image
        // straight away.
        ClearImage();
        image = single;
        inputParameters.mTexture.buffer = image->GetImageData();
        return;
    }
    if (wideBuffer == nullptr)
        return;
    // Each channel takes two bytes in the wide form: 8 bytes per pixel give 4 channels, 6 give 3.
    const int channels = bytesPerPixel / 2;
    const int sourceStride = channels;  // RGB or RGBA bytes, as the image format was chosen
    uint16_t* out = reinterpret_cast<uint16_t*>(wideBuffer);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value, so 0 stays 0, 0x80
    // becomes 0x8080 and 255 becomes 65535, covering the full range.
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = image->GetRowPtr(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                out[(y * w + x) * channels + c] = static_cast<uint16_t>(row[x * sourceStride + c] * 257);
    }
}

// ---- ProceduralMaterialData ----

ProceduralMaterialData::~ProceduralMaterialData()
{
    Clean();
}

// Pointers are nulled after release, so calling this again, or running the destructor later,
// releases nothing twice.
void ProceduralMaterialData::Clean()
{
    if (m_SubstanceData != nullptr)
        m_SubstanceData->Release();
    m_SubstanceData = nullptr;
    SetArchiveData(nullptr);
}

// Swaps the held reference; null just drops it. The new one is taken first because both may be the
// same object: with a single reference the count goes 1, 2, 1 instead of reaching 0 and freeing
// the data about to be stored.
void ProceduralMaterialData::SetArchiveData(SubstanceArchiveData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (m_ArchiveData != nullptr)
        m_ArchiveData->Release(kMemSubstance);
    m_ArchiveData = data;
}

// Uses the same order as SetArchiveData, for the same reason.
void ProceduralMaterialData::SetSubstanceData(SubstanceData* data)
{
    if (data != nullptr)
        data->AddRef();
    if (m_SubstanceData != nullptr)
        m_SubstanceData->Release();
    m_SubstanceData = data;
}

void ProceduralMaterialData::CopyFromData(const ProceduralMaterialData& other)
{
    // The new reference first: `other` may hold the same data as this record.
    SetSubstanceData(other.m_SubstanceData);
    materialID = other.materialID;
    m_Flags = other.m_Flags;
    if (&other != this)
    {
        // The texture inputs are copied without their pixels, so a copy does not carry extracted
        // images along.
        m_Inputs = other.m_Inputs;
        textureInputs = other.textureInputs;
        textureData = other.textureData;
        m_PrototypeName = other.m_PrototypeName;
        m_LoadingBehavior = other.m_LoadingBehavior;
        m_Hash = other.m_Hash;
    }
    SetArchiveData(other.m_ArchiveData);
}

// Copies the record and then marks which outputs already have a texture object. Records are
// matched by instance ID, and one whose ID is not in the material's list keeps the copied mark.
// ApplyOutputs later requests the unmarked ones even if no input changed.
void ProceduralMaterialData::CopyFromMaterial(ProceduralMaterial* material)
{
    CopyFromData(material->GetMaterialData());
    for (ProceduralTextureData& data : textureData)
        for (const PPtr<ProceduralTexture>& texture : material->GetTextures())
            if (texture.GetInstanceID() == data.texture)
                data.hasBeenGenerated = texture.Resolve() != nullptr;
}

// Passes each output record to its texture. Objects are looked up by ID again, not remembered, so
// a texture that no longer resolves is skipped.
void ProceduralMaterialData::SyncMaterial(ProceduralMaterial*)
{
    for (ProceduralTextureData& data : textureData)
    {
        ProceduralTexture* texture = dynamic_pptr_cast<ProceduralTexture>(Object::IDToPointer(data.texture));
        if (texture == nullptr)
            continue;
        texture->OnSyncMaterial(data);
        // Read after OnSyncMaterial, so the mark reflects the texture's state once it has received
        // this data.
        data.hasBeenGenerated = texture->GetDataWidth() != 0;
    }
}

// Runs one generation for this record. False means that no engine handle was available or that
// nothing needed computing; broken materials and those settled by PreProcess return true without
// reaching the engine.
bool ProceduralMaterialData::ProcessTextures(const SubstanceTextureResults& results)
{
    if ((m_Flags & kProceduralBroken) != 0)
        return true;
    std::set<unsigned> cached;
    // PreProcess may settle the request by itself. The force and full rebuild requests then count
    // as done and are dropped. Otherwise the set it received names outputs that need no computing.
    if (PreProcess(cached))
    {
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~kSubstanceInputForce;
        m_Flags &= ~kProceduralFullRebuild;
        return true;
    }
    SubstanceSystem& system = GetSubstanceSystem();
    // Leaves before any flag is cleared, so the rebuild request and the modified marks remain for
    // a later run.
    if (m_SubstanceData == nullptr || m_SubstanceData->engineHandle == nullptr)
        return false;
    system.UpdateMemoryBudget(m_SubstanceData);
    std::set<unsigned> touched;
    bool changed = false;
    // The bit is remembered before it is cleared, since it is needed twice more below.
    const bool full = (m_Flags & kProceduralFullRebuild) != 0;
    m_Flags &= ~kProceduralFullRebuild;
    ApplyInputs(changed, false, touched);
    const bool readable = (m_Flags & kProceduralReadable) != 0;
    // A full rebuild, or a readable material, asks for each output no matter which inputs changed.
    if (full || readable)
        for (const ProceduralTextureData& data : textureData)
            touched.insert(data.GetOutputIdentifier());
    // The order matters. Real inputs fill the touched set, real outputs are chosen from it, and
    // the hint passes then reuse that same set. The modified and force marks survive until the
    // hint pass, which still has to see them.
    ApplyOutputs(changed, false, touched, cached);
    ApplyInputs(changed, true, touched);
    ApplyOutputs(changed, true, touched, cached);
    // ApplyOutputs resets the change mark when it has nothing to request, so a full or readable
    // run sets it again here.
    if (full || readable)
        changed = true;
    SubstanceHandle_* handle = m_SubstanceData->engineHandle;
    // Values may have been pushed already, so the handle is flushed even though no computation
    // starts.
    if (!changed)
    {
        substanceHandleFlush(handle);
        return false;
    }
    // A failed start is reported but does not end the run: the flush and PostProcess still follow.
    if (const unsigned result = substanceHandleStart(handle, 0))
        system.SubstanceThreadErrorMessage("Failed to start substance computation", materialID, result);
    substanceHandleFlush(handle);
    PostProcess(results, cached);
    return true;
}

// Called twice per run. The first pass sends values and collects the outputs they alter; the hint
// pass sends no values, announces inputs that changed or are cached, and clears the marks.
void ProceduralMaterialData::ApplyInputs(bool& changed, bool hintPass, std::set<unsigned>& touched)
{
    SubstanceSystem& system = GetSubstanceSystem();
    SubstanceHandle_* handle = m_SubstanceData->engineHandle;
    // Counts image inputs alone, because textureInputs has one entry per image, in input order.
    // For float, image, float, image the two images use entries 0 and 1.
    size_t image = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool isImage = input.internalType == kSubstanceInternalImage;
        const bool constant = (m_Flags & kProceduralConstSizeAndSeed) != 0 && input.IsSpecialSizeOrSeed();
        const bool forced = (input.flags & kSubstanceInputForce) != 0;
        if (forced)
            changed = true;
        if (!forced && constant)
            continue;  // a constant is never an image, so the image count is not affected
        if (hintPass)
        {
            // Cached inputs are announced even if unchanged, and NoHint suppresses the push alone:
            // the change mark is still set and the modified mark still cleared.
            if ((input.flags & (kSubstanceInputModified | kSubstanceInputCached)) != 0)
            {
                if ((input.flags & kSubstanceInputNoHint) == 0)
                    if (const unsigned result = substanceHandlePushSetInput(handle, kSubstancePushHint, input.internalIndex,
                                                                            static_cast<unsigned>(input.internalType), nullptr, 0))
                        system.SubstanceThreadErrorMessage("Failed to apply substance input as hint", materialID, result);
                changed = true;
                input.flags &= ~kSubstanceInputModified;
            }
            if (forced)
            {
                changed = true;
                input.flags &= ~kSubstanceInputForce;
            }
        }
        else if (forced || (input.flags & kSubstanceInputModified) != 0 || isImage)
        {
            // A constant gets this far only when forced. Its value is not sent, but its outputs
            // still join the touched set below.
            if (!constant)
            {
                unsigned result = 0;
                const unsigned type = static_cast<unsigned>(input.internalType);
                if (input.internalType >= 0 && input.internalType <= 3)
                    result = substanceHandlePushSetInput(handle, 0, input.internalIndex, type, input.value.scalar, 0);
                else if (IsSubstanceInputIntegerType(input.internalType))
                {
                    // Values are stored as floats, while integer inputs need 32-bit integers. The
                    // cast drops the fraction, so 2.9 is sent as 2.
                    int32_t values[4];
                    for (int i = 0; i < 4; ++i)
                        values[i] = static_cast<int32_t>(input.value.scalar[i]);
                    result = substanceHandlePushSetInput(handle, 0, input.internalIndex, type, values, 0);
                }
                else if (isImage)
                {
                    // Images are sent as a pointer to their parameters, so the entry must stay in
                    // place while the engine may use it.
                    if (image < textureInputs.size())
                        result = substanceHandlePushSetInput(handle, 0, input.internalIndex, type, &textureInputs[image].inputParameters, 0);
                    else
                        system.SubstanceThreadErrorMessage("Failed to apply substance input image", materialID, 0);
                }
                else
                    system.SubstanceThreadErrorMessage("Unsupported substance input type", materialID, 0);
                if (result != 0)
                    system.SubstanceThreadErrorMessage("Failed to apply substance input", materialID, 0);
            }
            touched.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        // Advances in both passes and whether or not the image was sent, to stay in step with
        // textureInputs.
        if (isImage)
            ++image;
    }
}

// Picks the outputs to compute from the touched set, skipping cached ones and those without a
// texture, and pushes their IDs to the engine.
void ProceduralMaterialData::ApplyOutputs(bool& changed, bool hintPass, std::set<unsigned>& touched, const std::set<unsigned>& cached)
{
    SubstanceSystem& system = GetSubstanceSystem();
    // Outputs that were never generated are added once, in the first pass. The hint pass finds
    // them in the touched set it shares.
    if (!hintPass)
        for (const ProceduralTextureData& data : textureData)
            if (data.texture != 0 && !data.hasBeenGenerated)
            {
                touched.insert(data.GetOutputIdentifier());
                changed = true;
            }
    // The map belongs to the system and describes the current request, so entries of an earlier
    // one must go first. Its keys are the same shuffled IDs that are pushed to the engine.
    std::map<unsigned, ProceduralTextureData>& requested = system.GetRequestedOutputs();
    requested.clear();
    std::vector<unsigned> list;
    for (const ProceduralTextureData& data : textureData)
    {
        if (data.texture == 0 || touched.count(data.GetOutputIdentifier()) == 0 || cached.count(data.GetOutputIdentifier()) != 0)
            continue;
        requested[data.GetShuffledIdentifier()] = data;
        list.push_back(data.GetShuffledIdentifier());
    }
    // Emptying the touched set makes the following hint pass come out empty as well, and the
    // change mark is withdrawn because no output would use the result.
    if (list.empty())
    {
        touched.clear();
        changed = false;
        return;
    }
    // The hint call differs from the real one only by the extra 0x800 in its flags.
    if (const unsigned result = substanceHandlePushOutputs(m_SubstanceData->engineHandle, hintPass ? 0x802u : 2u, list.data(),
                                                           static_cast<unsigned>(list.size()), 0))
        system.SubstanceThreadErrorMessage("Failed to apply substance texture outputs", materialID, result);
}

// Prepares the pixels for one image input in the size and format wanted, reusing the buffers when
// the request is unchanged. An unknown input or format is reported and leaves the entry as it was.
void ProceduralMaterialData::ApplyTextureInput(int inputIndex, const SubstanceTextureInput_& wanted)
{
    SubstanceSystem& system = GetSubstanceSystem();
    size_t k = 0;
    const SubstanceInput* found = nullptr;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalType == kSubstanceInternalImage && static_cast<int>(input.internalIndex) == inputIndex)
        {
            found = &input;
            break;
        }
        // Raised only after the match test, so on a hit k equals the number of images before it,
        // which is its index in textureInputs.
        if (input.internalType == kSubstanceInternalImage)
            ++k;
    }
    if (found == nullptr || k >= textureInputs.size())
    {
        system.SubstanceThreadErrorMessage("Failed to push Substance texture input : unexpected error", materialID, 0);
        return;
    }
    const int pf = wanted.pixelFormat;
    TextureFormat format;
    int bytesPerPixel;
    // Each format has a 16-bit twin 16 higher. Grey ones are extracted as RGB24, yet count 1 byte
    // per pixel because that is their size after conversion.
    switch (pf)
    {
        case 0: case 16: format = kTexFormatRGBA32; bytesPerPixel = 4; break;
        case 8: case 24: format = kTexFormatRGB24; bytesPerPixel = 3; break;
        case 12: case 28: format = kTexFormatRGB24; bytesPerPixel = 1; break;
        default:
            ErrorString(Format("Failed to push Substance texture input : unsupported format %d for input %s", pf, found->name.c_str()));
            return;
    }
    // For 24 (0x18) the 0x10 bit is set and the 0xC bits are not both set: wide colour, 3 * 2 = 6
    // bytes. For 28 (0x1C) both tests hold: wide grey, 2 bytes.
    const bool wide = (pf & 0x10) != 0;
    if (wide)
        bytesPerPixel *= 2;
    TextureInput& t = textureInputs[k];
    const bool grey = (pf & 0xC) == 0xC;
    // A grey 8-bit request keeps a one-channel image once converted; the extracted form it
    // is made from is RGB.
    const bool same = t.inputParameters.level0Width == wanted.level0Width && t.inputParameters.level0Height == wanted.level0Height &&
                      t.inputParameters.pixelFormat == wanted.pixelFormat && t.image != nullptr &&
                      (t.image->GetFormat() == format || (grey && !wide && t.image->GetFormat() == kTexFormatAlpha8));
    const int width = static_cast<int>(wanted.level0Width), height = static_cast<int>(wanted.level0Height);
    if (!same)
    {
        // Overwrites the nested texture description too, so its size, format and buffer are filled
        // in again below.
        t.inputParameters = wanted;
        t.inputParameters.mTexture.level0Width = static_cast<uint16_t>(wanted.level0Width);
        t.inputParameters.mTexture.level0Height = static_cast<uint16_t>(wanted.level0Height);
        t.inputParameters.mTexture.pixelFormat = static_cast<uint8_t>(pf);
        t.inputParameters.mTexture.channelsOrder = 0;
        t.inputParameters.mTexture.mipmapCount = wanted.mipmapCount;
        t.GetImage()->SetImage(width, height, format, true);
        // The old wide buffer was sized for the previous request and cannot be kept.
        DERUD_FREE(kMemSubstance, t.wideBuffer);
        t.wideBuffer = nullptr;
        if (wide)
        {
            // Each factor is widened first so the product is formed in size_t. A 1024 by 512 RGBA
            // request with 16-bit channels needs 1024 * 512 * 8 = 4194304 bytes.
            const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel);
            t.wideBuffer = static_cast<unsigned char*>(malloc_internal(bytes, 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (t.wideBuffer == nullptr)
            {
                system.SubstanceThreadErrorMessage("Could not allocate memory for textureInput.buffer (ApplyTextureInput)", materialID, 0);
                return;
            }
            t.inputParameters.mTexture.buffer = t.wideBuffer;
        }
        else
            t.inputParameters.mTexture.buffer = t.image->GetImageData();
    }
    else if (grey && !wide && t.image->GetFormat() == kTexFormatAlpha8)
        t.GetImage()->SetImage(width, height, format, true);  // extracted again as RGB, then converted
    if (t.textureID != 0)
    {
        system.ExtractTexture(materialID, t.textureID, t.image);
        t.CheckFor16bOrGrayscaleConversion(grey, wide, bytesPerPixel);
        // Grey 8-bit input is left out because the conversion has just pointed the buffer at its
        // new one-channel image.
        if (!grey || wide)
            t.inputParameters.mTexture.buffer = wide ? t.wideBuffer : t.image->GetImageData();
    }
    else
    {
        // With no texture assigned the input reads as zero, so pixels of an earlier texture cannot
        // linger.
        t.image->ClearImage(ColorRGBA32(0, 0, 0, 0), ImageReference::kClearAll);
        if (wide && t.wideBuffer != nullptr)
            std::memset(t.wideBuffer, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel));
        if (!wide)
            t.inputParameters.mTexture.buffer = t.image->GetImageData();
    }
    // Reached with or without a texture; the handle is null when the record has no substance data.
    system.AddMaterialWithImageInput(m_SubstanceData != nullptr ? m_SubstanceData->engineHandle : nullptr, materialID);
}

// Frees the extracted images but keeps the parameters and wide buffers. The missing image makes
// the next ApplyTextureInput treat the request as new and build the pixels again.
void ProceduralMaterialData::ReleaseTextureInputs()
{
    for (TextureInput& input : textureInputs)
        input.ClearImage();
}
