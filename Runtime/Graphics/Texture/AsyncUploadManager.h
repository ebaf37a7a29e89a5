#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

class GfxDevice;

// The pixels of one level chain in memory: the device copies an upload builds for conversion.
struct TextureData
{
    uint8_t* data = nullptr;
    size_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    TextureFormat format = kTexFormatRGBA32;
    int32_t mipCount = 0;
};

// One streamed texture's upload: where its bytes are, how to convert them, where they go.
// Pooled: a record is reused after it finishes; fences compare against useCount.
struct FileTextureUploadInstruction
{
    // Bit fields of `settings`.
    enum : uint32_t
    {
        kMipCountMask = 0xFF, kAnisoShift = 8, kAnisoMask = 0x3F, kDimensionShift = 14, kDimensionMask = 0xF, kUsageShift = 18,
        kUsageMask = 0xF, kFilterShift = 22, kFilterMask = 0x7, kWrapShift = 25, kWrapMask = 0x3, kColorSpaceShift = 27,
        kColorSpaceMask = 0x3, kConversionBit = 1u << 29, kUnscaledBit = 1u << 30, kMipChainBit = 1u << 31,
    };

    TextureID textureID;
    TextureID unscaledTextureID;
    size_t imageSize = 0;  // bytes per image (a cube: all faces)
    size_t faceSize = 0;
    int32_t imageCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    uint32_t uploadFlags = 0;
    float mipBias = 0.0f;
    TextureFormat format = kTexFormatRGBA32;
    uint32_t settings = 0;
    uint8_t* readBuffer = nullptr;
    TextureData padded;
    TextureData scaled;
    Texture2D* owner = nullptr;
    uint64_t fileOffset = 0;
    std::atomic<int32_t> useCount{1};
    size_t ringBytes = 0;
    JobFence conversionFence;  // the scaled and padded copies' job, once scheduled
    std::string path;
    std::string name;
    bool conversionScheduled = false;

    int GetMipCount() const { return static_cast<int>(settings & kMipCountMask); }
    TextureDimension GetDimension() const { return static_cast<TextureDimension>((settings >> kDimensionShift) & kDimensionMask); }
    TextureUsageMode GetUsageMode() const { return static_cast<TextureUsageMode>((settings >> kUsageShift) & kUsageMask); }
    void SetField(uint32_t value, uint32_t mask, uint32_t shift) { settings = (settings & ~(mask << shift)) | ((value & mask) << shift); }
};

// A ring of bytes: contiguous blocks handed out in order and given back in the same order. A
// block that does not fit behind the write position starts again at 0 when the space before
// the read position is enough. Capacity: the next power of two of the size asked.
//
// Every block starts on a cache line: the read thread copies file pages into it, and a kernel
// copy whose target is not aligned like its page-aligned source runs several times slower (a
// 4 MB read landing 4 bytes off a line took about five times as long). Blocks are therefore
// rounded up to whole lines inside the ring; callers keep giving back the sizes they asked for.
class AsyncUploadRingBuffer
{
public:
    static constexpr size_t kBlockAlignment = 64;

    explicit AsyncUploadRingBuffer(size_t size);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    size_t GetCapacity() const { return m_Capacity; }
    // Null when the block does not fit now.
    uint8_t* Allocate(size_t bytes);
    // Gives back a block. The space is reused in the order it was handed out: a block given back
    // before an older one (a failed read behind one still waiting for its upload) keeps its
    // space until the older ones are given back too.
    void Free(const uint8_t* block);
    bool IsEmpty() const { return m_Used == 0; }

private:
    struct Block
    {
        size_t offset;
        size_t span;
        bool released;
    };
    static size_t Span(size_t bytes) { return (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1); }
    void Release(size_t span);

    std::deque<Block> m_Blocks;  // handed out and not yet reusable, oldest first

    uint8_t* m_Base = nullptr;
    size_t m_Capacity = 0;
    size_t m_Read = 0;
    size_t m_Write = 0;
    size_t m_End = 0;   // where the blocks before a wrap end
    size_t m_Used = 0;
};

// Reads streamed texture bytes on the asynchronous read thread into a ring buffer, converts
// them where the device needs another size or format, and uploads them on the main thread
// within a time slice each frame. One global instance.
//
// Threads: CreateInstruction and UploadStreamingTexture on the loading thread (or any), the
// reads on the read thread, the scaled and padded copies on a job worker (each into its own part
// of the ring, which stays while a finished read is unhandled), everything else on the thread
// that owns the device: the main thread,
// or the threaded device's worker, to which the device hands its upload passes (the global
// manager is the device's AsyncResourceUploader). The pending queue and the pool are guarded by a
// small lock each; the slots pass between that thread and the read thread by their status.
class AsyncUploadManager : public AsyncResourceUploader
{
public:
    static constexpr int kSlotCount = 32;

    AsyncUploadManager() = default;
    ~AsyncUploadManager() override;

    FileTextureUploadInstruction* CreateInstruction();
    AsyncFence UploadStreamingTexture(FileTextureUploadInstruction* instruction);
    static bool HasCompleted(const AsyncFence& fence);

    // One pass: finished reads, uploads while the slice lasts, ring memory, new reads.
    void AsyncResourceUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB) override;
    // Passes of 2 ms until the fence completes (waiting for the oldest read in flight between
    // passes).
    void SyncAsyncResourceUpload(GfxDevice& device, const AsyncFence& fence, int bufferSizeMB) override;

    size_t GetBufferSize() const { return m_BufferSize; }
    size_t GetLargestBufferSize() const { return m_LargestBufferSize; }
    int GetReadsIssued() const { return m_ReadsIssued; }
    int GetUploadsFinished() const { return m_UploadsFinished; }
    int GetNextSlotToIssue() const { return m_NextSlotToIssue; }
    bool HasRingBuffer() const { return m_Ring != nullptr; }

private:
    void HandleFinishedReads();
    void WaitForOldestRead();
    void Upload(GfxDevice& device, FileTextureUploadInstruction* instruction);
    void ManageRingMemory(int bufferSizeMB);
    void IssueReads();
    bool StartRead(FileTextureUploadInstruction* instruction);
    void Recycle(FileTextureUploadInstruction* instruction);
    static void ConvertScaledPadded(FileTextureUploadInstruction& instruction);
    static void ConversionJob(void* instruction);

    int m_ReadsIssued = 0;
    int m_UploadsFinished = 0;
    std::atomic<int> m_Submitted{0};
    size_t m_BufferSize = 0;
    size_t m_RequestedSize = 0;
    int m_NextSlotToFinish = 0;
    int m_NextSlotToIssue = 0;
    size_t m_LargestBufferSize = 0;

    std::mutex m_PendingLock;
    std::deque<FileTextureUploadInstruction*> m_Pending;
    std::deque<FileTextureUploadInstruction*> m_Ready;
    FileTextureUploadInstruction* m_Stalled = nullptr;
    AsyncReadCommand m_Slots[kSlotCount];
    std::unique_ptr<AsyncUploadRingBuffer> m_Ring;

    std::mutex m_PoolLock;
    std::vector<FileTextureUploadInstruction*> m_Pool;
    std::vector<std::unique_ptr<FileTextureUploadInstruction>> m_AllInstructions;
};

AsyncUploadManager* GetAsyncUploadManager();
// The player loop's per-frame pass with the current quality level's slice and buffer size.
void TimeSlicedUpdate();
