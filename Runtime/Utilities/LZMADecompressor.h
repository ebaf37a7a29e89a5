#pragma once

#include <cstdint>

#include "Runtime/Utilities/Compression.h"

// Decodes LZMA data laid out as the 5 bytes of LZMA properties followed by the raw stream.
// Nothing is ever written past the output room nor read past the input given: the decoder is
// bounded by both.
class LzmaDecompressor : public IDecompressor
{
public:
    CompressionType GetType() const override { return kCompressionLzma; }

    // One call. The stream may end without an end mark when the room is full. On success the
    // consumed size counts the 5 property bytes. Fewer than 5 input bytes, truncated or corrupt
    // data, or unsupported properties give false.
    bool DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize) const override;

    // The state (label "File") is made when *state is null and reset for a new stream otherwise.
    bool DecompressStreamInit(void** state) const override;
    bool DecompressStreamInitForOutput(void** state, uint64_t outputSize) const override;
    void DecompressStreamDeinit(void* state) const override;
    // Any split of the input is accepted, down to one byte per call: property bytes that arrive
    // in pieces are kept in the state until all 5 are there. With `finish` set the stream must
    // end within this call's input and room; a stream that ends before its properties are
    // complete fails.
    //
    // The dictionary a stream's properties ask for is bounded by kMaxStreamDictionarySize: a
    // corrupt header may ask for 4 GiB, and under overcommit that allocation succeeds. A stream
    // asking for more is decoded with the bounded window, which holds every byte a stream of
    // up to that many output bytes can refer back to; a reference reaching further back fails
    // the call, as corrupt data does.
    bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool finish) const override;

    // 64 MiB: the window of the strongest preset of the common LZMA encoders.
    static constexpr uint32_t kMaxStreamDictionarySize = 64u << 20;
};
