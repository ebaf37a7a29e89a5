#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Utilities/Fuzz/GuardedRoom.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/LZMADecompressor.h"

// Entry points of the block-codec fuzz harnesses (Fuzz/*Fuzzer.cpp, run by `make fuzz`), also
// called by the corpus replay tests (Tests/FuzzCorpusTests.cpp). Each takes one input and
// checks what must hold on any input; the answer is null when it held, else what did not.
//
// Input layout: two bytes of output room (little-endian, at most 64 KiB), then the codec's
// bytes. The room ends between guard bytes, so a write outside it is seen without a sanitizer.
namespace compressionfuzz
{
typedef fuzzcorpus::GuardedRoom Room;

inline size_t TakeRoomSize(const uint8_t*& data, size_t& size)
{
    if (size < 2)
        return 0;
    const size_t room = (size_t)data[0] | ((size_t)data[1] << 8);
    data += 2;
    size -= 2;
    return room;
}

inline const char* FuzzLz4Block(const uint8_t* data, size_t size)
{
    const size_t roomSize = TakeRoomSize(data, size);
    // An exact copy of the input: the decoder must not read past what it was given.
    std::vector<uint8_t> input(data, data + size);
    Room room(roomSize);
    Lz4Decompressor decompressor;
    size_t in = input.size();
    size_t out = room.size;
    const bool ok = decompressor.DecompressMemory(input.empty() ? nullptr : input.data(), &in, room.Data(), &out);
    if (!room.GuardsIntact())
        return "LZ4: a write outside the room";
    if (ok && (out > room.size || out == 0))
        return "LZ4: a produced size outside (0, room]";
    if (in != input.size())
        return "LZ4: the consumed size changed";
    return nullptr;
}

inline const char* FuzzLzmaStream(const uint8_t* data, size_t size)
{
    const size_t roomSize = TakeRoomSize(data, size);
    std::vector<uint8_t> input(data, data + size);
    LzmaDecompressor decompressor;
    {
        Room room(roomSize);
        size_t in = input.size();
        size_t out = room.size;
        const bool ok = decompressor.DecompressMemory(input.empty() ? nullptr : input.data(), &in, room.Data(), &out);
        if (!room.GuardsIntact())
            return "LZMA one-shot: a write outside the room";
        if (ok && (out > room.size || in > input.size()))
            return "LZMA one-shot: sizes outside what was given";
    }
    // The same bytes as a stream fed in pieces of 1 .. 64 bytes (chosen by the room size), with
    // the room handed out in pieces as well.
    Room room(roomSize);
    void* state = nullptr;
    if (!decompressor.DecompressStreamInit(&state))
        return "LZMA stream: no state";
    const size_t piece = 1 + roomSize % 64;
    size_t fed = 0;
    size_t produced = 0;
    for (int step = 0; step < 100000; ++step)
    {
        size_t in = input.size() - fed < piece ? input.size() - fed : piece;
        size_t out = room.size - produced < piece * 4 ? room.size - produced : piece * 4;
        const bool finish = fed + in == input.size();
        const size_t offered = in;
        const size_t room_offered = out;
        if (!decompressor.DecompressStream(state, in != 0 ? input.data() + fed : nullptr, &in,
                                           out != 0 ? room.Data() + produced : nullptr, &out, finish))
            break;
        if (in > offered || out > room_offered)
        {
            decompressor.DecompressStreamDeinit(state);
            return "LZMA stream: sizes outside what was given";
        }
        fed += in;
        produced += out;
        if (in == 0 && out == 0)
            break;
    }
    decompressor.DecompressStreamDeinit(state);
    if (!room.GuardsIntact())
        return "LZMA stream: a write outside the room";
    return nullptr;
}
}
