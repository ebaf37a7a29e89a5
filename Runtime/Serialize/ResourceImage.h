#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bulk data kept outside an object's bytes (texture pixels, audio samples ...) that a field
// refers to through a StreamingInfo. A file's group holds up to one image per kind.
enum ActiveResourceImage : int
{
    kResourceImageGraphics = 0,
    kResourceImageCPU = 1,
    kStreamedResourceImage = 2,
    kResourceImageCount = 3,
};

// A whole file read into one 16-byte-aligned buffer at construction; freed by the destructor.
// A file that cannot be read gives an empty image (null data, size 0) and an error.
// Immutable after construction, so it may be read from any thread.
class ResourceImage
{
public:
    explicit ResourceImage(const std::string& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data;
    size_t m_Size;
};

// The images of one serialized file. The file owns them; readers get copies of the pointers.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};

    ResourceImage* GetResourceImage(ActiveResourceImage which) const
    {
        return which >= 0 && which < kResourceImageCount ? resourceImages[which] : nullptr;
    }
};
