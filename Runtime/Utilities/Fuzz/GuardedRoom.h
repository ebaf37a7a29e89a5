#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Output room for a fuzz entry: `size` usable bytes between two runs of guard bytes, so a write
// outside the room is seen without a sanitizer.
namespace fuzzcorpus
{
class GuardedRoom
{
public:
    static constexpr size_t kGuard = 32;
    static constexpr uint8_t kGuardByte = 0xA5;

    explicit GuardedRoom(size_t size) : bytes(size + 2 * kGuard, kGuardByte), size(size) {}
    uint8_t* Data() { return bytes.data() + kGuard; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
        {
            if (bytes[i] != kGuardByte || bytes[kGuard + size + i] != kGuardByte)
                return false;
        }
        return true;
    }

    std::vector<uint8_t> bytes;
    size_t size;
};
}
