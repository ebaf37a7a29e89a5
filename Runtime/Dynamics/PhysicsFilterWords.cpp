/*
 * Packs collider pointers and contact-report flags into 32-bit filter words and unpacks the
 * pointers again.
 */
#include "Runtime/Dynamics/PhysicsFilterWords.h"

#include "External/PhysicsSDK/SimulationEvents.h"

void SelfPointerToWords(const Collider* collider, uint32_t& low, uint32_t& high)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(collider);
    low = uint32_t(address);
    high = uint32_t(address >> 32);
}

Collider* WordsToPointer(uint32_t low, uint32_t high)
{
    // Widened before the shift, since shifting 32 bits by 32 is undefined: 0x7FF6 and 0x12345678
    // give 0x7FF612345678.
    return reinterpret_cast<Collider*>(uintptr_t((uint64_t(high) << 32) | low));
}

uint32_t ContactReportBits(uint32_t supportedMessages)
{
    using namespace PhysicsSDK;
    const uint32_t points = PairFlag::eNOTIFY_CONTACT_POINTS;
    // Stay includes enter and exit, so it wins when both bits are set.
    if (supportedMessages & 1)
        return (PairFlag::eNOTIFY_TOUCH_FOUND | PairFlag::eNOTIFY_TOUCH_PERSISTS | PairFlag::eNOTIFY_TOUCH_LOST | points) << 8;
    if (supportedMessages & 2)
        return (PairFlag::eNOTIFY_TOUCH_FOUND | PairFlag::eNOTIFY_TOUCH_LOST | points) << 8;
    return 0;
}
