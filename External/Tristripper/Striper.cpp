/*
 * Covers the mesh with strips by walking from face to face over shared edges, then joins them.
 * Init must succeed first, as Compute reads the adjacency it builds. Compute picks the start
 * faces, ComputeBestStrip runs three trials through TrackStrip and stores the winner, and
 * ConnectAllStrips rewrites the stored strips as one. The stamps in m_Cache tie the steps
 * together: they keep a walk off faces used by its own trial or by a stored strip.
 */
#include "External/Tristripper/Striper.h"

#include <algorithm>
#include <cstring>

#include "External/Tristripper/RadixSorter.h"

using Derud::AdjTriangle;

Striper::~Striper()
{
    FreeUsedRam();
}

// Nulling the pointers lets this run again, from Init and then the destructor, without a double
// delete. A null m_Adj is also what makes Compute return false.
void Striper::FreeUsedRam()
{
    delete m_Adj;
    delete m_StripLengths;
    delete m_StripRuns;
    delete m_SingleStrip;
    m_Adj = nullptr;
    m_StripLengths = m_StripRuns = m_SingleStrip = nullptr;
    for (int j = 0; j < 3; ++j)
    {
        m_Cache.strip[j].reset();
        m_Cache.faces[j].reset();
    }
    m_Cache.stamps.reset();
    m_TotalLength = 0;
}

bool Striper::Init(const STRIPERCREATE& create)
{
    FreeUsedRam();
    m_Adj = new Derud::Adjacencies;
    if (!m_Adj->Init(create.wfaces, create.dfaces, create.faceCount))
    {
        delete m_Adj;
        m_Adj = nullptr;
        return false;
    }
    return true;
}

bool Striper::Compute(STRIPERRESULT& result)
{
    if (!m_Adj)
        return false;
    const std::uint32_t n = m_Adj->GetFaceCount();
    const AdjTriangle* faces = m_Adj->GetFaces();

    // 1. Output stores, tags, and each face's number of neighbours.
    delete m_StripLengths;
    delete m_StripRuns;
    m_StripLengths = new CustomArray(4096);
    m_StripRuns = new CustomArray(4096);
    std::unique_ptr<std::uint32_t[]> degrees(new std::uint32_t[n]);
    for (std::uint32_t f = 0; f < n; ++f)
        degrees[f] = !Derud::IsBoundary(faces[f].atri[0]) + !Derud::IsBoundary(faces[f].atri[1]) +
                     !Derud::IsBoundary(faces[f].atri[2]);

    // 2. Least-connected faces first (stable: ties keep face order).
    RadixSorter sorter;
    // Degrees lie between 0 and 3, so signed and unsigned order agree and at most the lowest byte
    // is scattered.
    sorter.Sort(degrees.get(), n, true);
    const std::uint32_t* order = sorter.GetRanks();

    for (int j = 0; j < 3; ++j)
    {
        // A strip of n faces takes n + 2 indices, and the winding step in ComputeBestStrip can put
        // one more in front.
        m_Cache.strip[j].reset(new std::uint32_t[std::size_t(n) + 5]);
        m_Cache.faces[j].reset(new std::uint32_t[std::size_t(n) + 2]);
    }
    // Zero means untaken: nextStamp is raised before use, so the first trial's stamp is 1.
    m_Cache.stamps.reset(new std::uint32_t[n]());
    m_Cache.nextStamp = 0;

    // 3. Strips from the untagged face of least degree until every face is covered.
    std::uint32_t stripCount = 0, covered = 0, cursor = 0;
    while (covered != n)
    {
        // Kept faces stay kept, so the cursor never has to go back and the whole loop scans the
        // order once.
        while (cursor < n && IsKept(order[cursor]))
            ++cursor;
        if (cursor == n)
            break;
        covered += ComputeBestStrip(order[cursor]);
        ++stripCount;
    }

    // 4. The strips, then joined into one.
    result.stripCount = stripCount;
    result.stripLengths = static_cast<const std::uint32_t*>(m_StripLengths->Collapse());
    result.stripRuns = static_cast<const std::uint32_t*>(m_StripRuns->Collapse());
    ConnectAllStrips(result);
    return true;
}

std::uint32_t Striper::ComputeBestStrip(std::uint32_t face)
{
    const AdjTriangle& t = m_Adj->GetFaces()[face];
    // Each start edge follows the face's winding, and the forward walk leaves by the edge from its
    // second vertex to the third. The three trials therefore leave through {v1, v2}, {v0, v1} and
    // {v2, v0}.
    const std::uint32_t starts[3][2] = { { t.vref[0], t.vref[1] }, { t.vref[2], t.vref[0] }, { t.vref[1], t.vref[2] } };
    std::uint32_t lengths[3], firsts[3];

    // 1. Three trials: track forward from the start edge, reverse, then track backward from
    //    the same face across its other side.
    for (int j = 0; j < 3; ++j)
    {
        const std::uint32_t stamp = ++m_Cache.nextStamp;
        std::uint32_t* strip = m_Cache.strip[j].get();
        std::uint32_t* faces = m_Cache.faces[j].get();
        const std::uint32_t first = TrackStrip(face, starts[j][0], starts[j][1], strip, faces, stamp, false);
        std::reverse(strip, strip + first);
        std::reverse(faces, faces + (first - 2));
        // After the reversal the strip ends in c b a, the start face backwards. This walk begins
        // at c b, so it writes those three indices and the start face over themselves and then
        // goes on across {b, a}; hence the 3 taken off the sum below. Sharing the stamp keeps it
        // out of the forward half.
        const std::uint32_t second =
            TrackStrip(face, strip[first - 3], strip[first - 2], strip + first - 3, faces + first - 3, stamp, true);
        firsts[j] = first;
        lengths[j] = first + second - 3;
    }

    // 2. The longest trial; the earlier one on equal lengths.
    int best = 0;
    for (int j = 1; j < 3; ++j)
        if (lengths[j] > lengths[best])
            best = j;
    std::uint32_t length = lengths[best];
    const std::uint32_t faceCount = length - 2;
    const std::uint32_t* bestFaces = m_Cache.faces[best].get();
    // Stamps of the losing trials can stay, since later trials use higher numbers and won't match
    // them.
    for (std::uint32_t k = 0; k < faceCount; ++k)
        m_Cache.stamps[bestFaces[k]] = kKeptStamp;

    // 3. Keep the start face's winding: an odd forward track left the strip flipped.
    std::uint32_t* strip = m_Cache.strip[best].get();
    // The start face sits at position first - 3, and a strip reads its odd positions flipped. An
    // even first therefore gives back the face's own winding, while an odd one needs the changes
    // below.
    if (firsts[best] & 1)
    {
        if (length == 3 || length == 4)
        {
            // Here the start face comes first, so swapping its last two indices turns c b a into c
            // a b, the winding a b c. A fourth index still forms its face with a and b.
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip, strip + length);
            // Reversed again, the start face begins at length - first, which must be even. With
            // length 6 and first 3 it begins at 3, so the move leaves strip[0] doubled and shifts
            // it to 4.
            if ((length - firsts[best]) & 1)
            {
                std::memmove(strip + 1, strip, length * sizeof(std::uint32_t));
                ++length;
            }
        }
    }

    // 4. Store it.
    for (std::uint32_t k = 0; k < length; ++k)
        m_StripRuns->StoreU32(strip[k]);
    m_StripLengths->StoreU32(length);
    // Taken before any doubled index was added, so Compute counts real faces towards its total.
    return faceCount;
}

// Walks from face over the edge {b, c} until it meets a boundary, a used face or a neighbour wound
// the wrong way. It writes one index per face after the first two, so the return value is the face
// count plus 2, at least 3. The start face is entered without a stamp check, which the backward
// walk relies on.
std::uint32_t Striper::TrackStrip(std::uint32_t face, std::uint32_t a, std::uint32_t b, std::uint32_t* strip,
                                  std::uint32_t* faces, std::uint32_t stamp, bool backward)
{
    const AdjTriangle* all = m_Adj->GetFaces();
    std::uint32_t length = 0, faceCount = 0;
    strip[length++] = a;
    strip[length++] = b;
    bool reversed = backward;
    for (;;)
    {
        const AdjTriangle& t = all[face];
        const std::uint32_t c = t.OppositeVertex(a, b);
        strip[length++] = c;
        faces[faceCount++] = face;
        m_Cache.stamps[face] = stamp;
        const std::uint8_t edge = t.FindEdge(b, c);
        const std::uint32_t link = edge == Derud::kNoEdge ? Derud::kBoundaryLink : t.atri[edge];
        // Neighbours with matching winding run their shared edge in opposite directions, and the
        // strip's own direction flips at each step, so the direction asked for alternates too.
        reversed = !reversed;
        if (Derud::IsBoundary(link))
            break;
        const std::uint32_t next = Derud::LinkFace(link);
        if (all[next].FindEdgeDirectional(b, c, reversed) == Derud::kNoEdge || IsTagged(next, stamp))
            break;
        a = b;
        b = c;
        face = next;
    }
    return length;
}

void Striper::ConnectAllStrips(STRIPERRESULT& result)
{
    delete m_SingleStrip;
    m_SingleStrip = new CustomArray(4096);
    std::uint32_t total = 0;
    const std::uint32_t* run = result.stripRuns;
    std::uint32_t previousLast = 0;
    for (std::uint32_t k = 0; k < result.stripCount; ++k)
    {
        const std::uint32_t length = result.stripLengths[k];
        std::uint32_t start = 0;
        if (k > 0)
        {
            // Two repeated indices join the strips; an odd total would flip the next strip's
            // winding, so one more index evens it (or a doubled first index is dropped).
            m_SingleStrip->StoreU32(previousLast).StoreU32(run[0]);
            total += 2;
            if (total & 1)
            {
                // The join has already stored run[0], so skipping the doubled one keeps run[1] on
                // an odd position: with 5 indices so far it lands at 5, as it was at 1 in its own
                // strip.
                if (length >= 2 && run[0] == run[1])
                {
                    start = 1;
                }
                else
                {
                    m_SingleStrip->StoreU32(run[0]);
                    ++total;
                }
            }
        }
        for (std::uint32_t i = start; i < length; ++i)
            m_SingleStrip->StoreU32(run[i]);
        total += length - start;
        previousLast = run[length - 1];
        run += length;
    }
    m_TotalLength = total;
    result.stripCount = 1;
    // Points at a member, so the length outlives this call; the separate strips were read through
    // result before being replaced here.
    result.stripLengths = &m_TotalLength;
    result.stripRuns = static_cast<const std::uint32_t*>(m_SingleStrip->Collapse());
}
