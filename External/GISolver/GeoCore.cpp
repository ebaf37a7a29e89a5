/*
 * Routes the solver's memory requests through one replaceable allocator and builds a growable byte
 * stream and a texel image on top of it. Every block goes through AlignedMalloc and AlignedFree,
 * which ask whichever allocator is installed at that moment, so swap allocators only while no
 * block is outstanding. The image saves to and loads from a stream, whose failure flag is sticky:
 * after one failed call, later reads and writes of data fail too.
 */
#include "External/GISolver/GeoCore.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>

namespace Geo
{
namespace
{
AnsiAllocator gAnsi;
std::atomic<IGeoMemoryAllocator*> gAllocator{&gAnsi};
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*)
{
    // aligned_alloc may reject alignments below pointer size, so small requests are raised to it.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    // Keeps the rounding sum below from wrapping around to a tiny block.
    if (size > std::numeric_limits<size_t>::max() - alignment)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
}

void AnsiAllocator::Free(void* memory)
{
    std::free(memory);
}

void SetMemoryAllocator(IGeoMemoryAllocator* allocator)
{
    // Null restores the built-in allocator, so the pointer is never null.
    gAllocator.store(allocator != nullptr ? allocator : &gAnsi);
}

IGeoMemoryAllocator* GetMemoryAllocator()
{
    return gAllocator.load();
}

void* AlignedMalloc(size_t size, size_t alignment, const char*, int, const char* label)
{
    if (size == 0)
        return nullptr;
    return gAllocator.load()->Allocate(size, alignment, label);
}

void AlignedFree(void* memory, const char*, int, const char*)
{
    if (memory != nullptr)
        gAllocator.load()->Free(memory);
}

MemoryStream::~MemoryStream()
{
    AlignedFree(m_Write);
}

size_t MemoryStream::Write(const void* data, size_t elementSize, size_t count)
{
    // A stream with m_Read set refuses writes, and the attempt marks it failed.
    if (!m_Ok || m_Read != nullptr)
    {
        m_Ok = false;
        return 0;
    }
    if (elementSize != 0 && count > std::numeric_limits<size_t>::max() / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const size_t total = elementSize * count;
    if (total == 0)
        return count;
    if (m_Position > std::numeric_limits<size_t>::max() - total)
    {
        m_Ok = false;
        return 0;
    }
    const size_t end = static_cast<size_t>(m_Position) + total;
    if (end > m_Capacity)
    {
        // Doubling keeps repeated small writes cheap: the first write of 300 bytes gets 512.
        size_t capacity = m_Capacity < 256 ? 256 : m_Capacity;
        while (capacity < end)
            capacity *= 2;
        uint8_t* grown = static_cast<uint8_t*>(AlignedMalloc(capacity, 16));
        if (grown == nullptr)
        {
            m_Ok = false;
            return 0;
        }
        // Zeroed so that bytes between the old size and a write position beyond it read as 0.
        std::memset(grown, 0, capacity);
        if (m_Write != nullptr)
            std::memcpy(grown, m_Write, m_Size);
        AlignedFree(m_Write);
        m_Write = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Write + m_Position, data, total);
    m_Position = end;
    // Overwriting earlier bytes leaves the size alone; only writing past the end extends it.
    if (end > m_Size)
        m_Size = end;
    return count;
}

size_t MemoryStream::Read(void* data, size_t elementSize, size_t count)
{
    if (!m_Ok || elementSize == 0)
        return 0;
    const uint8_t* source = Data();
    const size_t left = m_Position < m_Size ? m_Size - static_cast<size_t>(m_Position) : 0;
    // Only whole elements are read: with 10 bytes left, asking for three of 4 bytes gives 2,
    // advances 8 and marks the stream failed.
    const size_t whole = left / elementSize < count ? left / elementSize : count;
    std::memcpy(data, source + m_Position, whole * elementSize);
    m_Position += whole * elementSize;
    if (whole < count)
        m_Ok = false;
    return whole;
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = AlignedMalloc(sizeof(GeoRGBXTexture), alignof(GeoRGBXTexture), __FILE__, __LINE__, "GeoRGBXTexture");
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

void GeoRGBXTexture::Release()
{
    // Created by placement new, so the destructor runs by hand before the memory is returned; the
    // object must not be touched afterwards.
    this->~GeoRGBXTexture();
    AlignedFree(this);
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    FreeTexels();
}

void GeoRGBXTexture::FreeTexels()
{
    AlignedFree(m_Texels);
    m_Texels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

bool GeoRGBXTexture::Resize(int32_t width, int32_t height)
{
    // Old texels are dropped first, so contents never survive a resize and a failure leaves an
    // empty image.
    FreeTexels();
    if (width < 0 || height < 0 || width > kMaxEdge || height > kMaxEdge)
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > 0)
    {
        m_Texels = static_cast<uint32_t*>(AlignedMalloc(count * 4, 16));
        if (m_Texels == nullptr)
            return false;
        std::memset(m_Texels, 0, count * 4);
    }
    m_Width = width;
    m_Height = height;
    return true;
}

bool GeoRGBXTexture::Load(IGeoStream& stream, uint32_t sections)
{
    uint32_t header[2] = {};
    int32_t size[2] = {};
    // The order matters: magic and version are checked before the size is read, and Resize limits
    // that size before any texel is read.
    if (stream.Read(header, 4, 2) != 2 || header[0] != kMagic || header[1] != kVersion || stream.Read(size, 4, 2) != 2 ||
        !Resize(size[0], size[1]))
    {
        FreeTexels();
        return false;
    }
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    // Without bit 0 in sections the texels stay zero and the stream stops just before them.
    if ((sections & 1u) != 0 && count > 0 && stream.Read(m_Texels, 4, count) != count)
    {
        FreeTexels();
        return false;
    }
    if (!stream.IsOk())
    {
        FreeTexels();
        return false;
    }
    return true;
}

bool GeoRGBXTexture::Save(IGeoStream& stream) const
{
    const uint32_t header[2] = {kMagic, kVersion};
    const int32_t size[2] = {m_Width, m_Height};
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    // Must keep the order Load reads: magic, version, width, height, then texels row data as one
    // run.
    return stream.Write(header, 4, 2) == 2 && stream.Write(size, 4, 2) == 2 && (count == 0 || stream.Write(m_Texels, 4, count) == count) &&
           stream.IsOk();
}
}
