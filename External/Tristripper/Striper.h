#pragma once

#include <cstdint>
#include <memory>

#include "External/Tristripper/Adjacency.h"
#include "External/Tristripper/CustomArray.h"

// Input of Striper::Init: faceCount faces of three indices each; the 16-bit list is used when
// given, else the 32-bit list.
struct STRIPERCREATE
{
    std::uint32_t faceCount = 0;
    const std::uint32_t* dfaces = nullptr;
    const std::uint16_t* wfaces = nullptr;
};

// Output of Striper::Compute: stripCount strips, their lengths, and their indices back to back.
// The memory belongs to the Striper and stays valid until FreeUsedRam, the next Init or its
// destruction.
struct STRIPERRESULT
{
    std::uint32_t stripCount = 0;
    const std::uint32_t* stripLengths = nullptr;
    const std::uint32_t* stripRuns = nullptr;
};

// Turns an indexed triangle list into one triangle strip: strips grow greedily from the
// least-connected faces (three trial directions per start face, the longest kept), keep the
// winding of the first face, and are joined with degenerate triangles. One thread at a time.
class Striper
{
public:
    Striper() = default;
    ~Striper();
    Striper(const Striper&) = delete;
    Striper& operator=(const Striper&) = delete;

    // Frees previous results and builds the adjacency; false for a mesh that is not manifold.
    bool Init(const STRIPERCREATE& create);
    // False without a successful Init. The result is always one strip (stripCount 1).
    bool Compute(STRIPERRESULT& result);
    void FreeUsedRam();

private:
    // Per-trial buffers of ComputeBestStrip, sized once per Compute and reused (only the parts
    // a trial wrote are read). Tags are stamps: a face is taken for good when its stamp is
    // kKeptStamp, and taken within a trial when its stamp is that trial's, so starting a trial
    // costs nothing instead of a copy of every face's tag.
    struct BestStripCache
    {
        std::unique_ptr<std::uint32_t[]> strip[3];
        std::unique_ptr<std::uint32_t[]> faces[3];
        std::unique_ptr<std::uint32_t[]> stamps;
        std::uint32_t nextStamp = 0;
    };
    static constexpr std::uint32_t kKeptStamp = 0xFFFFFFFFu;

    std::uint32_t ComputeBestStrip(std::uint32_t face);
    std::uint32_t TrackStrip(std::uint32_t face, std::uint32_t a, std::uint32_t b, std::uint32_t* strip,
                             std::uint32_t* faces, std::uint32_t stamp, bool backward);
    bool IsKept(std::uint32_t face) const { return m_Cache.stamps[face] == kKeptStamp; }
    bool IsTagged(std::uint32_t face, std::uint32_t stamp) const
    {
        const std::uint32_t s = m_Cache.stamps[face];
        return s == kKeptStamp || s == stamp;
    }
    void ConnectAllStrips(STRIPERRESULT& result);

    Derud::Adjacencies* m_Adj = nullptr;
    BestStripCache m_Cache;
    CustomArray* m_StripLengths = nullptr;
    CustomArray* m_StripRuns = nullptr;
    std::uint32_t m_TotalLength = 0;
    CustomArray* m_SingleStrip = nullptr;
};
