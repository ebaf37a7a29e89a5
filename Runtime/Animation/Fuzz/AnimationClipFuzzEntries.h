#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

// The entry of the animation clip fuzz harness (Fuzz/AnimationClipFuzzer.cpp, `make fuzz`), also
// called by the clip's stored-form tests: arbitrary bytes read into a new clip by each of the
// three readers (the streamed reader in file byte order and swapped, the tolerant reader under
// the clip's own type tree), then what the clip holds written and read back. Null when what
// must hold held: no read goes past its data, and whatever a read left in the clip is a clip
// that writes and reads back whole with the same lists. The caller keeps an object model alive.
namespace clipfuzz
{
// The sizes of a clip's stored lists, which a write and a read back keep.
inline std::vector<size_t> ListSizes(AnimationClip& clip)
{
    return {clip.GetRotationCurves().size(), clip.GetEulerCurves().size(), clip.GetPositionCurves().size(),
            clip.GetScaleCurves().size(), clip.GetFloatCurves().size(), clip.GetPPtrCurves().size(),
            clip.GetEvents().size(), clip.GetBindingConstant().genericBindings.size(),
            clip.GetBindingConstant().pptrCurveMapping.size()};
}

inline dynamic_array<uint8_t> Write(AnimationClip& clip)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    clip.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads `bytes` into `clip`; true when the reader stayed within them and found them whole.
template<bool kSwap>
bool ReadStreamed(AnimationClip& clip, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    clip.VirtualRedirectTransfer(reader);
    return reader.GetCachedReader().End() <= bytes.size() && !reader.GetCachedReader().HasReadOutOfBounds();
}

inline bool ReadTolerant(AnimationClip& clip, const TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ResourceImageGroup noImages{};
    return ReadObjectWithTypeTree(clip, tree, source, 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc, noImages) <=
           bytes.size();
}

inline const char* CheckRead(AnimationClip& read)
{
    dynamic_array<uint8_t> written = Write(read);
    AnimationClip* again = CreateObjectFromCode<AnimationClip>();
    const bool whole = ReadStreamed<false>(*again, written);
    const bool same = ListSizes(read) == ListSizes(*again);
    DestroySingleObject(again);
    if (!whole)
        return "a read clip did not read back whole";
    return same ? nullptr : "a read clip read back with other lists";
}

inline const char* FuzzAnimationClip(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);  // an exact copy: nothing to read past it
    TypeTree tree;
    for (int reader = 0; reader < 3; ++reader)
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        if (reader == 2 && tree.GetNodeCount() == 0)
            GenerateTypeTree(*clip, tree, kNoTransferInstructionFlags);
        bool inside = true;
        if (reader == 0)
            ReadStreamed<false>(*clip, bytes);
        else if (reader == 1)
            ReadStreamed<true>(*clip, bytes);
        else
            inside = ReadTolerant(*clip, tree, bytes);
        const char* failure = inside ? CheckRead(*clip) : "the tolerant read went past its data";
        DestroySingleObject(clip);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
}
