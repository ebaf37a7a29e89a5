#pragma once
// Which layers collide: bit j of word i set means layers i and j collide. Kept symmetric by its
// setter. Always 32 words: loaded data of fewer words is completed with 0xFFFFFFFF (those layers
// collide with everything), so the layer tests never index past the end.
//
// Threads: main thread, and the physics step's filter shader while the main thread waits on it.

#include <cstdint>
#include <vector>

class LayerCollisionMatrix
{
public:
    static constexpr int kLayerCount = 32;

    LayerCollisionMatrix() : m_Words(kLayerCount, 0xFFFFFFFFu) {}

    // True when the two layers do not collide. Layers outside 0..31: the error "layer numbers
    // must be between 0 and 31", and false.
    bool GetIgnoreCollision(int layer1, int layer2) const;
    // Answers whether the matrix changed (the caller then re-filters). Bad layers: the same
    // error, nothing changes.
    bool SetIgnoreCollision(int layer1, int layer2, bool ignore);

    // Loaded words: kept as they come, completed to 32 words; words past 32 are dropped.
    void Assign(const std::vector<uint32_t>& words);
    // Brings the matrix to 32 words (added words 0xFFFFFFFF); present words keep their bits.
    void CompleteTo32Words();
    const std::vector<uint32_t>& Words() const { return m_Words; }
    std::vector<uint32_t>& EditWords() { return m_Words; }

private:
    static bool CheckLayers(int layer1, int layer2);

    std::vector<uint32_t> m_Words;
};
