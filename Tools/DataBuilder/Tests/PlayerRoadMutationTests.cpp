// How the player-road harness turns an input into changes of a real file: each kind lands in its
// region, in the file's byte order, and the file keeps its length.
#include <gtest/gtest.h>

#include "Tools/DataBuilder/Fuzz/PlayerRoadMutation.h"

namespace
{
// A version-15 little-endian header with 40 bytes of metadata, in a file of 200 bytes.
std::vector<uint8_t> SerializedFileBytes(uint8_t endianness)
{
    std::vector<uint8_t> file(200, 0xAA);
    const uint8_t header[20] = {0, 0, 0, 40, 0, 0, 0, 200, 0, 0, 0, 15, 0, 0, 0, 64, endianness, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), file.begin());
    return file;
}

std::vector<uint8_t> Record(uint8_t kind, uint32_t offset, std::vector<uint8_t> payload)
{
    std::vector<uint8_t> record = {kind, (uint8_t)offset, (uint8_t)(offset >> 8), (uint8_t)(offset >> 16)};
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}
}

TEST(PlayerRoadMutation, EachKindOfChangeLandsInItsRegion)
{
    struct Case
    {
        const char* name;
        uint8_t endianness;
        std::vector<uint8_t> record;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"bytes anywhere wrap into the file", 0, Record(0x01, 205, {1, 2}), 5, {1, 2}},
        {"bytes in the metadata wrap into header and metadata", 0, Record(0x20, 61, {7}), 1, {7}},
        {"a landmark count, little-endian, 4-aligned", 0, Record(0x40, 23, {4}), 20, {0, 0, 0, 0x80}},
        {"a landmark count in a big-endian file", 1, Record(0x40, 23, {4}), 20, {0x80, 0, 0, 0}},
        {"bytes copied from elsewhere in the file", 0, Record(0x62, 100, {9, 0, 0}), 100, {0, 0, 0x0F}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::vector<uint8_t>> files = {{}, SerializedFileBytes(c.endianness)};
        std::vector<uint8_t> input = {1};
        input.insert(input.end(), c.record.begin(), c.record.end());
        const playerroadfuzz::Mutation mutation = playerroadfuzz::ReadMutation(input.data(), input.size(), files);
        EXPECT_EQ(mutation.target, 1u) << c.name;
        ASSERT_EQ(mutation.changes.size(), 1u) << c.name;
        EXPECT_EQ(mutation.changes[0].offset, c.offset) << c.name;
        EXPECT_EQ(mutation.changes[0].bytes, c.bytes) << c.name;
    }
}

// A record the input cuts short changes nothing; a change running past the end is clipped.
TEST(PlayerRoadMutation, CutRecordsAreDroppedAndTheFileKeepsItsLength)
{
    const std::vector<std::vector<uint8_t>> files = {SerializedFileBytes(0)};
    const std::vector<uint8_t> cut = {0, 0x07, 10, 0, 0, 1, 2};
    EXPECT_TRUE(playerroadfuzz::ReadMutation(cut.data(), cut.size(), files).changes.empty());

    std::vector<uint8_t> input = {0};
    const std::vector<uint8_t> record = Record(0x07, 197, {1, 2, 3, 4, 5, 6, 7, 8});
    input.insert(input.end(), record.begin(), record.end());
    const std::vector<uint8_t> changed = playerroadfuzz::ApplyMutation(playerroadfuzz::ReadMutation(input.data(), input.size(), files), files[0]);
    ASSERT_EQ(changed.size(), 200u);
    EXPECT_EQ(changed[197], 1);
    EXPECT_EQ(changed[199], 3);
}
