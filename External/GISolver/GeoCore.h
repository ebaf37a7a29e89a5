#pragma once

#include <cstddef>
#include <cstdint>

// The solver's foundation: identifiers, its allocator hook, the byte stream its readers use and
// the RGBX texture its systems carry. Any thread, except SetMemoryAllocator (start-up and
// shut-down only, while nothing allocates).
namespace Geo
{
// The 16-byte identifier of a system, probe set, light or environment.
struct GeoGuid
{
    uint32_t A = 0, B = 0, C = 0, D = 0;

    friend bool operator==(const GeoGuid& a, const GeoGuid& b) { return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D; }
    friend bool operator!=(const GeoGuid& a, const GeoGuid& b) { return !(a == b); }
    friend bool operator<(const GeoGuid& a, const GeoGuid& b)
    {
        if (a.A != b.A)
            return a.A < b.A;
        if (a.B != b.B)
            return a.B < b.B;
        if (a.C != b.C)
            return a.C < b.C;
        return a.D < b.D;
    }
};
static_assert(sizeof(GeoGuid) == 16, "a guid is the 16 bytes of a hash");
// The id of nothing: all zero.
inline constexpr GeoGuid kInvalidGuid{};

// Where every solver allocation goes. The default is the C library's aligned allocation.
class IGeoMemoryAllocator
{
public:
    virtual ~IGeoMemoryAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment, const char* label) = 0;
    virtual void Free(void* memory) = 0;
};

// The C library's aligned_alloc; sizes are rounded up to the alignment as it asks.
class AnsiAllocator : public IGeoMemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* label) override;
    void Free(void* memory) override;
};

// Null puts the default allocator back (shut-down passes null).
void SetMemoryAllocator(IGeoMemoryAllocator* allocator);
IGeoMemoryAllocator* GetMemoryAllocator();
// Null for a size of 0 or when memory runs out; the alignment is at least that of a pointer.
void* AlignedMalloc(size_t size, size_t alignment, const char* file = nullptr, int line = 0, const char* label = nullptr);
// Freeing null is harmless.
void AlignedFree(void* memory, const char* file = nullptr, int line = 0, const char* label = nullptr);

// A byte stream the solver reads its records from and writes them to. Read and Write transfer
// whole elements and answer how many; a failed stream stays failed.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    virtual size_t Write(const void* data, size_t elementSize, size_t count) = 0;
    virtual size_t Read(void* data, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
};

// A stream over memory: reads a byte range, or writes into a growing buffer (allocated with
// AlignedMalloc, freed by the stream). For the solver's tests and the precompute.
class MemoryStream : public IGeoStream
{
public:
    MemoryStream() = default;
    MemoryStream(const void* data, size_t size) : m_Read(static_cast<const uint8_t*>(data)), m_Size(size) {}
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    size_t Write(const void* data, size_t elementSize, size_t count) override;
    size_t Read(void* data, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }

    const uint8_t* Data() const { return m_Write != nullptr ? m_Write : m_Read; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Read = nullptr;
    uint8_t* m_Write = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

// Four floats, 16-byte aligned: the solver's vector and texel type.
struct alignas(16) v128
{
    float x = 0, y = 0, z = 0, w = 0;
};

// A small RGBX image (8 bits a channel) the precompute makes per system. Stream form: magic,
// version, width, height (32-bit each), then width * height texels of four bytes; `sections`
// is a mask of what to read (bit 0 the texels; the header is always read).
class GeoRGBXTexture
{
public:
    static constexpr uint32_t kMagic = 0x58424752;  // "RGBX"
    static constexpr uint32_t kVersion = 1;
    static constexpr int32_t kMaxEdge = 4096;

    static GeoRGBXTexture* Create();
    void Release();
    // False (texels freed) on a short read, a wrong magic or version, or an edge outside 0..4096.
    bool Load(IGeoStream& stream, uint32_t sections);
    bool Save(IGeoStream& stream) const;
    // Texels become width * height zeroes; false when an edge is outside 0..4096.
    bool Resize(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    uint32_t* GetTexels() { return m_Texels; }
    const uint32_t* GetTexels() const { return m_Texels; }

private:
    GeoRGBXTexture() = default;
    ~GeoRGBXTexture();
    void FreeTexels();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t* m_Texels = nullptr;
};
}
