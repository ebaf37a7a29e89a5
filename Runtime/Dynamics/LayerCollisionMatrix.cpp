/*
 * Stores which layers collide as one 32-bit word per layer, where a set bit means the pair
 * collides, so "ignore" is the cleared bit.
 */
#include "Runtime/Dynamics/LayerCollisionMatrix.h"

#include "Runtime/Logging/LogAssert.h"

#include <string>

bool LayerCollisionMatrix::CheckLayers(int layer1, int layer2)
{
    if (layer1 >= 0 && layer1 < kLayerCount && layer2 >= 0 && layer2 < kLayerCount)
        return true;
    ErrorString("layer numbers must be between 0 and " + std::to_string(kLayerCount - 1));
    return false;
}

bool LayerCollisionMatrix::GetIgnoreCollision(int layer1, int layer2) const
{
    if (!CheckLayers(layer1, layer2))
        return false;
    return (m_Words[layer1] & (1u << layer2)) == 0;
}

// Returns true only when the pair really changed. Both mirrored bits are written, so the answer
// does not depend on the order of the layers.
bool LayerCollisionMatrix::SetIgnoreCollision(int layer1, int layer2, bool ignore)
{
    if (!CheckLayers(layer1, layer2))
        return false;
    if (GetIgnoreCollision(layer1, layer2) == ignore)
        return false;
    if (ignore)
    {
        m_Words[layer1] &= ~(1u << layer2);
        m_Words[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_Words[layer1] |= 1u << layer2;
        m_Words[layer2] |= 1u << layer1;
    }
    return true;
}

void LayerCollisionMatrix::Assign(const std::vector<uint32_t>& words)
{
    m_Words = words;
    if (m_Words.size() > size_t(kLayerCount))
        m_Words.resize(kLayerCount);
    CompleteTo32Words();
}

// Missing words are filled with ones: layers absent from shorter data collide with everything.
// Existing words stay untouched.
void LayerCollisionMatrix::CompleteTo32Words()
{
    if (m_Words.size() < size_t(kLayerCount))
        m_Words.resize(kLayerCount, 0xFFFFFFFFu);
}
