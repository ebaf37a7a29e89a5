#pragma once
// The four words of a collider shape's filter data. Simulation words: word0 = layer (bits 0-7)
// and the contact-report pair flags shifted left by 8; word1 and word3 = the Collider pointer's
// low and high halves; word2 = the actor bits below. Query words: word0 as above, word1 the low
// half, word2 the vehicle tag (bits 16-31), word3 0.

#include <cstdint>

class Collider;

// The pointer split over two 32-bit words: both halves of a 64-bit address.
void SelfPointerToWords(const Collider* collider, uint32_t& low, uint32_t& high);
Collider* WordsToPointer(uint32_t low, uint32_t high);

constexpr uint32_t kFilterLayerMask = 0xFF;

enum FilterWord2Bit : uint32_t
{
    kFilterStaticActor = 1 << 0,
    kFilterDynamicActor = 1 << 1,
    kFilterContinuous = 1 << 2,          // against static shapes (collision detection mode 1 or 2)
    kFilterContinuousDynamic = 1 << 3,   // against moving shapes as well (mode 2, with kFilterContinuous)
    kFilterCollisionDisabled = 1 << 4,
};

// Supported-message bits of a game object (1: a collision-stay receiver, 2: an enter or exit
// receiver) to the word0 contact-report bits: touch found, persists and lost with points
// (0x21C00), found and lost with points (0x21400), or nothing.
uint32_t ContactReportBits(uint32_t supportedMessages);
