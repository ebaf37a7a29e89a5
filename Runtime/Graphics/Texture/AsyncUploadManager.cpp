#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
AsyncUploadManager* gAsyncUploadManager = nullptr;

// The global manager is the device's uploader: the device's upload passes come here.
// Whether the frames' passes move uploads on: without a device (batch mode) or with a slice of
// nothing they never would, and a load waiting for them would never end; the texture's awake
// then waits for its own upload instead.
bool UploadsProgressEachFrame()
{
    if (GetUncheckedGfxDevice() == nullptr)
        return false;
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality == nullptr || quality->GetLevel(quality->GetCurrentIndex()).asyncUploadTimeSlice > 0;
}

// A texture read on the loading thread has its upload queued by then (AwakeFromLoadThreaded).
bool PendingTextureUpload(Object& object, PreloadUploadTicket& ticket)
{
    if (!object.IsDerivedFrom(CLASS_Texture2D) || !UploadsProgressEachFrame())
        return false;
    const AsyncFence fence = static_cast<Texture2D&>(object).GetAsyncFence();
    if (AsyncUploadManager::HasCompleted(fence))
        return false;
    ticket.record = fence.instruction;
    ticket.sequence = fence.useCount;
    return true;
}

bool TextureUploadHasCompleted(const PreloadUploadTicket& ticket)
{
    // The device went (or the slice became nothing) while the object waited: its awake uploads it.
    if (!UploadsProgressEachFrame())
        return true;
    AsyncFence fence;
    fence.instruction = const_cast<void*>(ticket.record);
    fence.useCount = ticket.sequence;
    return AsyncUploadManager::HasCompleted(fence);
}

const PreloadUploadFences kPreloadUploadFences = {&PendingTextureUpload, &TextureUploadHasCompleted};

// Each integration step of the preload manager drives its per-frame pass, and a texture read
// by a load is integrated once its upload has landed.
void Install(AsyncUploadManager* manager)
{
    gAsyncUploadManager = manager;
    SetAsyncResourceUploader(manager);
    SetPreloadUploadStep(&TimeSlicedUpdate);
    SetPreloadUploadFences(&kPreloadUploadFences);
}
void CreateManager(void*) { Install(new AsyncUploadManager()); }
void DestroyManager(void*)
{
    SetPreloadUploadStep(nullptr);
    SetPreloadUploadFences(nullptr);
    if (GetAsyncResourceUploader() == gAsyncUploadManager)
        SetAsyncResourceUploader(nullptr);
    delete gAsyncUploadManager;
    gAsyncUploadManager = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_TextureStreamingCallbacks(&CreateManager, &DestroyManager);

size_t NextPowerOfTwo(size_t v)
{
    size_t p = AsyncUploadRingBuffer::kBlockAlignment;
    while (p < v)
        p <<= 1;
    return p;
}

// A pause between two looks at a status another thread is about to change.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

size_t RoundUp4(size_t v) { return (v + 3) & ~size_t(3); }

size_t CopyBytes(const TextureData& d)
{
    return d.imageSize * static_cast<size_t>(d.imageCount) + static_cast<size_t>(GetBytesForOnePixel(d.format));
}
}  // namespace

AsyncUploadManager* GetAsyncUploadManager()
{
    if (gAsyncUploadManager == nullptr)
        Install(new AsyncUploadManager());
    return gAsyncUploadManager;
}

void TimeSlicedUpdate()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    int slice = 2, buffer = 4;
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        const QualitySettings::QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
        slice = level.asyncUploadTimeSlice;
        buffer = level.asyncUploadBufferSize;
    }
    // Through the device, so that the uploads run on the thread that owns the real device.
    device->AsyncResourceUpload(slice, buffer);
}

// ---- ring buffer ----

AsyncUploadRingBuffer::AsyncUploadRingBuffer(size_t size)
{
    m_Capacity = NextPowerOfTwo(size);
    m_Base = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemGfxDevice, m_Capacity, int(kBlockAlignment)));
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    DERUD_FREE(kMemGfxDevice, m_Base);
}

uint8_t* AsyncUploadRingBuffer::Allocate(size_t asked)
{
    if (asked == 0 || asked > m_Capacity)
        return nullptr;
    const size_t bytes = Span(asked);  // the capacity is a multiple of the alignment: still fits
    if (m_Used == 0)
        m_Read = m_Write = m_End = 0;
    size_t offset;
    const bool wrapped = m_Write < m_Read || (m_Used != 0 && m_Write == m_Read);
    if (!wrapped && m_Capacity - m_Write >= bytes)
        offset = m_Write;
    else if (!wrapped && m_Read >= bytes)
    {
        // Starts again at 0 when the space before the oldest block is enough.
        m_End = m_Write;
        offset = 0;
    }
    else if (wrapped && m_Read - m_Write >= bytes)
        offset = m_Write;
    else
        return nullptr;
    m_Write = offset + bytes;
    m_Used += bytes;
    m_Blocks.push_back(Block{offset, bytes, false});
    return m_Base + offset;
}

void AsyncUploadRingBuffer::Free(const uint8_t* block)
{
    const size_t offset = static_cast<size_t>(block - m_Base);
    for (Block& b : m_Blocks)
        if (b.offset == offset && !b.released)
        {
            b.released = true;
            break;
        }
    while (!m_Blocks.empty() && m_Blocks.front().released)
    {
        Release(m_Blocks.front().span);
        m_Blocks.pop_front();
    }
}

void AsyncUploadRingBuffer::Release(size_t bytes)
{
    if (m_End != 0 && m_Read == m_End)
    {
        m_Read = 0;
        m_End = 0;
    }
    m_Read += bytes;
    m_Used -= std::min(bytes, m_Used);
    if (m_End != 0 && m_Read == m_End)
    {
        m_Read = 0;
        m_End = 0;
    }
}

// ---- manager ----

AsyncUploadManager::~AsyncUploadManager()
{
    for (AsyncReadCommand& slot : m_Slots)
    {
        AsyncReadWaitDone(&slot);
        // A conversion still running writes into the ring: it ends before the ring goes.
        if (auto* instruction = static_cast<FileTextureUploadInstruction*>(slot.userData))
            CompleteFenceInternal(instruction->conversionFence);
    }
    for (FileTextureUploadInstruction* instruction : m_Ready)
        CompleteFenceInternal(instruction->conversionFence);
}

FileTextureUploadInstruction* AsyncUploadManager::CreateInstruction()
{
    std::lock_guard<std::mutex> lock(m_PoolLock);
    FileTextureUploadInstruction* instruction;
    if (!m_Pool.empty())
    {
        instruction = m_Pool.back();
        m_Pool.pop_back();
    }
    else
    {
        m_AllInstructions.push_back(std::make_unique<FileTextureUploadInstruction>());
        instruction = m_AllInstructions.back().get();
    }
    if (instruction->useCount.load() == 0)
        instruction->useCount.store(1);
    return instruction;
}

AsyncFence AsyncUploadManager::UploadStreamingTexture(FileTextureUploadInstruction* instruction)
{
    AsyncFence fence{instruction, instruction->useCount.load()};
    {
        std::lock_guard<std::mutex> lock(m_PendingLock);
        m_Pending.push_back(instruction);
    }
    m_Submitted.fetch_add(1);
    return fence;
}

bool AsyncUploadManager::HasCompleted(const AsyncFence& fence)
{
    if (fence.instruction == nullptr)
        return true;
    return static_cast<FileTextureUploadInstruction*>(fence.instruction)->useCount.load() != fence.useCount;
}

void AsyncUploadManager::Recycle(FileTextureUploadInstruction* instruction)
{
    if (m_Ring != nullptr && instruction->ringBytes != 0)
        m_Ring->Free(instruction->readBuffer);
    instruction->ringBytes = 0;
    instruction->readBuffer = nullptr;
    CompleteFenceInternal(instruction->conversionFence);
    instruction->conversionScheduled = false;
    ++m_UploadsFinished;
    instruction->useCount.fetch_add(1);  // its fence completes
    std::lock_guard<std::mutex> lock(m_PoolLock);
    m_Pool.push_back(instruction);
}

namespace
{
void ReportFailedLoad(const FileTextureUploadInstruction& instruction)
{
    printf_console("async texture load: failed to load %s from %s\n", instruction.name.c_str(), instruction.path.c_str());
}
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB)
{
    const auto start = std::chrono::steady_clock::now();
    HandleFinishedReads();
    // The time is compared before each upload, so a slice of 0 uploads nothing.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeSliceMs) && !m_Ready.empty())
    {
        FileTextureUploadInstruction* instruction = m_Ready.front();
        m_Ready.pop_front();
        Upload(device, instruction);
    }
    ManageRingMemory(bufferSizeMB);
    IssueReads();
}

void AsyncUploadManager::SyncAsyncResourceUpload(GfxDevice& device, const AsyncFence& fence, int bufferSizeMB)
{
    while (!HasCompleted(fence))
    {
        AsyncResourceUpload(device, 2, bufferSizeMB);
        if (HasCompleted(fence))
            break;
        WaitForOldestRead();
    }
}

void AsyncUploadManager::WaitForOldestRead()
{
    // The caller has nothing else to do until the oldest read in flight ends. It watches the
    // read for up to one pass's slice before it blocks: a thread that blocked was woken late on a
    // busy machine (up to 2 ms, measured, against a quarter of a millisecond for a 4 MB read),
    // and meanwhile the read thread ran out of work, since it can be no further ahead than the
    // ring has room. A read that takes longer (a cold disk) is waited for without spinning.
    AsyncReadCommand& oldest = m_Slots[m_NextSlotToFinish];
    // A finished read whose copies are still being made: the wait is for its conversion job.
    if (oldest.GetStatus() == AsyncReadCommand::kCompleted)
        if (auto* instruction = static_cast<FileTextureUploadInstruction*>(oldest.userData))
            if (instruction->conversionScheduled)
            {
                CompleteFenceInternal(instruction->conversionFence);
                return;
            }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (oldest.GetStatus() == AsyncReadCommand::kInProgress)
    {
        if (std::chrono::steady_clock::now() >= giveUp)
        {
            AsyncReadWaitDone(&oldest);
            return;
        }
        for (int i = 0; i < 64; ++i)
            CpuRelax();
    }
}

void AsyncUploadManager::HandleFinishedReads()
{
    for (int n = 0; n < kSlotCount; ++n)
    {
        AsyncReadCommand& slot = m_Slots[m_NextSlotToFinish];
        const AsyncReadCommand::Status status = slot.GetStatus();
        FileTextureUploadInstruction* instruction = static_cast<FileTextureUploadInstruction*>(slot.userData);
        if (status == AsyncReadCommand::kCompleted)
        {
            if (instruction->settings & FileTextureUploadInstruction::kConversionBit)
            {
                // The copies are made by a job (at once when there are no workers). Until it
                // has finished this read and the ones after it wait, so the order stays.
                if (!instruction->conversionScheduled)
                {
                    instruction->conversionScheduled = true;
                    ScheduleJobInternal(instruction->conversionFence, &ConversionJob, instruction);
                }
                if (!IsFenceDone(instruction->conversionFence))
                    return;
            }
            m_Ready.push_back(instruction);
        }
        else if (status == AsyncReadCommand::kFailed)
        {
            ReportFailedLoad(*instruction);
            Recycle(instruction);
        }
        else
            return;
        slot.userData = nullptr;
        slot.status.store(AsyncReadCommand::kNotRequested);
        m_NextSlotToFinish = (m_NextSlotToFinish + 1) % kSlotCount;
    }
}

void AsyncUploadManager::ConversionJob(void* instruction)
{
    ConvertScaledPadded(*static_cast<FileTextureUploadInstruction*>(instruction));
}

void AsyncUploadManager::ConvertScaledPadded(FileTextureUploadInstruction& in)
{
    const int levels = in.GetMipCount();
    const bool padded = in.GetUsageMode() == kTexUsagePadded;
    const bool mips = (in.settings & FileTextureUploadInstruction::kMipChainBit) != 0;
    const int sourceLevels = mips ? CalculateMipMapCount3D(in.width, in.height, 1) : 1;
    for (int image = 0; image < in.imageCount; ++image)
        for (int mip = 0; mip < std::min(levels, in.padded.mipCount); ++mip)
        {
            // The copies may hold a level more than the data (30 x 30 data, 32 x 32 copies): the
            // data's last level serves the levels it lacks.
            const int level = std::min(mip, sourceLevels - 1);
            const int sw = std::max(in.width >> level, 1), sh = std::max(in.height >> level, 1);
            const uint8_t* src = in.readBuffer + in.imageSize * image + CalculateMipMapOffset(in.width, in.height, in.format, level);
            auto extract = [&](TextureData& d, bool scale) {
                const int w = std::max(d.width >> mip, 1), h = std::max(d.height >> mip, 1);
                ExtractMipLevel(src, sw, sh, in.format, d.data + d.imageSize * image + CalculateMipMapOffset(d.width, d.height, d.format, mip),
                                w, h, d.format, scale);
            };
            if (!padded)
                extract(in.scaled, true);
            extract(in.padded, false);
        }
}

void AsyncUploadManager::Upload(GfxDevice& device, FileTextureUploadInstruction* in)
{
    CompleteFenceInternal(in->conversionFence);
    const TextureDimension dim = in->GetDimension();
    const int levels = in->GetMipCount();
    const TextureUsageMode usage = in->GetUsageMode();
    const TextureColorSpace space = static_cast<TextureColorSpace>((in->settings >> FileTextureUploadInstruction::kColorSpaceShift) &
                                                                   FileTextureUploadInstruction::kColorSpaceMask);
    const bool mips = (in->settings & FileTextureUploadInstruction::kMipChainBit) != 0;
    const TextureFilterMode filter = static_cast<TextureFilterMode>((in->settings >> FileTextureUploadInstruction::kFilterShift) &
                                                                    FileTextureUploadInstruction::kFilterMask);
    const TextureWrapMode wrap = static_cast<TextureWrapMode>((in->settings >> FileTextureUploadInstruction::kWrapShift) &
                                                              FileTextureUploadInstruction::kWrapMask);
    const int aniso = static_cast<int>((in->settings >> FileTextureUploadInstruction::kAnisoShift) & FileTextureUploadInstruction::kAnisoMask);
    bool ok = true;
    auto upload2D = [&](TextureID id, const uint8_t* data, size_t imageSize, int w, int h, TextureFormat format) {
        UploadTexture2DData(id, data, imageSize, w, h, levels, format, in->uploadFlags, usage, space,
                            Texture::GetMasterTextureLimit(), device);
        device.SetTextureParams(id, kTexDim2D, filter, wrap, aniso, in->mipBias, mips, space);
    };
    if (dim == kTexDimCUBE)
        UploadCubemapData(in->textureID, in->readBuffer, in->imageSize, in->faceSize, in->width, in->height, levels, in->format,
                          in->uploadFlags, space, device);
    else if (dim == kTexDim2D)
    {
        if (in->settings & FileTextureUploadInstruction::kConversionBit)
        {
            if (usage == kTexUsagePadded)
                upload2D(in->textureID, in->padded.data, in->padded.imageSize, in->padded.width, in->padded.height, in->padded.format);
            else
            {
                upload2D(in->textureID, in->scaled.data, in->scaled.imageSize, in->scaled.width, in->scaled.height, in->scaled.format);
                if (in->settings & FileTextureUploadInstruction::kUnscaledBit)
                    upload2D(in->unscaledTextureID, in->padded.data, in->padded.imageSize, in->padded.width, in->padded.height,
                             in->padded.format);
            }
        }
        else
        {
            upload2D(in->textureID, in->readBuffer, in->imageSize, in->width, in->height, in->format);
            if (in->settings & FileTextureUploadInstruction::kUnscaledBit)
                upload2D(in->unscaledTextureID, in->readBuffer, in->imageSize, in->width, in->height, in->format);
        }
    }
    else
        ok = false;
    if (!ok)
        ErrorString("AsyncResourceUpload failed.");
    if (!in->name.empty())
        device.SetTextureName(in->textureID, in->name.c_str());
    Recycle(in);
}

void AsyncUploadManager::ManageRingMemory(int bufferSizeMB)
{
    for (const AsyncReadCommand& slot : m_Slots)
        if (slot.GetStatus() == AsyncReadCommand::kInProgress || slot.GetStatus() == AsyncReadCommand::kCompleted ||
            slot.GetStatus() == AsyncReadCommand::kFailed)
            return;
    if (!m_Ready.empty())
        return;
    if (m_Submitted.load() == m_ReadsIssued && m_Stalled == nullptr)
    {
        m_Submitted.fetch_sub(m_ReadsIssued);
        m_Ring.reset();
        m_BufferSize = m_RequestedSize = 0;
        m_ReadsIssued = m_UploadsFinished = 0;
        return;
    }
    m_RequestedSize = std::max(m_RequestedSize, static_cast<size_t>(bufferSizeMB) * 1048576u);
    if (m_BufferSize < m_RequestedSize || m_Ring == nullptr)
    {
        m_Ring.reset();
        m_Ring = std::make_unique<AsyncUploadRingBuffer>(m_RequestedSize);
        m_BufferSize = m_Ring->GetCapacity();
        m_LargestBufferSize = std::max(m_LargestBufferSize, m_BufferSize);
    }
}

void AsyncUploadManager::IssueReads()
{
    if (m_Ring == nullptr)
        return;
    for (;;)
    {
        FileTextureUploadInstruction* instruction = m_Stalled;
        m_Stalled = nullptr;
        if (instruction == nullptr)
        {
            std::lock_guard<std::mutex> lock(m_PendingLock);
            if (m_Pending.empty())
                return;
            instruction = m_Pending.front();
            m_Pending.pop_front();
        }
        if (instruction->imageSize == 0 || instruction->imageCount == 0)
        {
            // Nothing to read: the ring refuses empty blocks, so waiting for room would wait
            // forever (a loaded stream of size 0 hung the load that waits for its fence).
            ReportFailedLoad(*instruction);
            ++m_ReadsIssued;  // taken from the queue like a read, so the ring is released when idle
            Recycle(instruction);
            continue;
        }
        if (m_Slots[m_NextSlotToIssue].GetStatus() != AsyncReadCommand::kNotRequested || !StartRead(instruction))
        {
            m_Stalled = instruction;
            return;
        }
        m_NextSlotToIssue = (m_NextSlotToIssue + 1) % kSlotCount;
    }
}

bool AsyncUploadManager::StartRead(FileTextureUploadInstruction* in)
{
    const size_t readBytes = in->imageSize * static_cast<size_t>(in->imageCount);
    size_t bytes = readBytes + static_cast<size_t>(GetBytesForOnePixel(in->format));
    const bool convert = (in->settings & FileTextureUploadInstruction::kConversionBit) != 0;
    if (convert)
        bytes += CopyBytes(in->scaled) + CopyBytes(in->padded);
    bytes = RoundUp4(bytes);
    if (bytes >= m_BufferSize)
        m_RequestedSize = std::max(m_RequestedSize, bytes);  // the buffer grows once nothing is in flight
    uint8_t* block = m_Ring->Allocate(bytes);
    if (block == nullptr)
        return false;
    in->ringBytes = bytes;
    in->readBuffer = block;
    if (convert)
    {
        in->scaled.data = block + readBytes + GetBytesForOnePixel(in->format);
        in->padded.data = in->scaled.data + CopyBytes(in->scaled);
        std::memset(in->scaled.data, 0, CopyBytes(in->scaled) + CopyBytes(in->padded));
    }
    AsyncReadCommand& slot = m_Slots[m_NextSlotToIssue];
    slot.buffer = block;
    slot.size = static_cast<uint32_t>(readBytes);
    slot.offset = in->fileOffset;
    slot.fileName = in->path;
    slot.userData = in;
    slot.operation = AsyncReadCommand::kRead;
    ++m_ReadsIssued;
    AsyncReadRequest(&slot);
    return true;
}
