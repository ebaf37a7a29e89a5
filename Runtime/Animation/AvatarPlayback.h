#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/DizozudAllocator.h"

// An animator's recording: a ring of time-stamped snapshots of its avatar memory and controller
// memory with a fixed number of slots, or a list that grows by one slot per frame when no
// capacity is given. Each snapshot is one self-contained blob copy (16-aligned, one allocation),
// so later changes to the live memory never reach a stored frame. The buffer owns its copies.
//
// The memory types are the kernel's blob structures (anything BlobWrite can write); the buffer
// itself only keeps bytes. Main thread only: the animator update and the recording script calls.
class AvatarPlayback
{
public:
    // More than this many frames are not allocated (the request is clamped with a warning).
    static constexpr int kMaxFrameCount = 10000;

    struct Frame
    {
        void* avatarMemory = nullptr;      // null in an empty slot or when the copy failed
        void* controllerMemory = nullptr;  // null when none was given
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemLabelIdentifier label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Drops everything; frameCount >= 1 makes a ring of that many slots, anything else a list.
    void Init(int frameCount);

    // Appends a frame whose time is the current frame's plus deltaTime (0 for the first).
    template<class AvatarMemory, class ControllerMemory>
    void RecordFrame(float deltaTime, const AvatarMemory* avatar, const ControllerMemory* controller)
    {
        BlobWrite::container avatarBytes(kMemTempAlloc);
        BlobWrite::container controllerBytes(kMemTempAlloc);
        if (!IsInitialized())
        {
            RecordCopies(deltaTime, nullptr, 0, nullptr, 0);
            return;
        }
        if (avatar != nullptr)
            WriteBlob(*avatar, avatarBytes);
        if (controller != nullptr)
            WriteBlob(*controller, controllerBytes);
        RecordCopies(deltaTime, avatar != nullptr ? avatarBytes.data() : nullptr, avatarBytes.size(),
                     controller != nullptr ? controllerBytes.data() : nullptr, controllerBytes.size());
    }

    // The latest frame at or before time (clamped to the oldest and newest) becomes current and
    // hands out its copies (still owned here); returns its time. Returns 0 and leaves both
    // pointers untouched when nothing is recorded.
    template<class AvatarMemory, class ControllerMemory>
    float PlayFrame(float time, AvatarMemory*& avatar, ControllerMemory*& controller)
    {
        const Frame* frame = ChooseFrame(time);
        if (frame == nullptr)
            return 0.0f;
        avatar = static_cast<AvatarMemory*>(frame->avatarMemory);
        controller = static_cast<ControllerMemory*>(frame->controllerMemory);
        return frame->time;
    }

    // -1 while nothing is recorded.
    float CursorTime() const;
    float StartTime() const;
    float StopTime() const;

    // Frees every copy and removes the slots; capacity and indices stay as they are. Until the
    // next recorded frame nothing counts as recorded, and that frame starts a fresh recording.
    void Clear();

    bool IsInitialized() const { return m_Capacity != -1; }
    int GetCapacity() const { return m_Capacity; }
    int GetStart() const { return m_Start; }
    int GetStop() const { return m_Stop; }
    int GetCursor() const { return m_Cursor; }
    const std::vector<Frame>& GetFrames() const { return m_Frames; }

private:
    template<class T>
    static void WriteBlob(const T& memory, BlobWrite::container& bytes)
    {
        BlobWrite writer(bytes, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
        writer.Transfer(const_cast<T&>(memory), "Base");
    }

    void RecordCopies(float deltaTime, const void* avatar, size_t avatarSize, const void* controller,
                      size_t controllerSize);
    bool HasFrames() const { return m_Cursor != -1 && (size_t)m_Cursor < m_Frames.size(); }
    void RestartIfCleared();
    void* CopyBlock(const void* bytes, size_t size);
    void FreeFrame(Frame& frame);
    int Next(int slot) const;
    const Frame* ChooseFrame(float time);

    std::vector<Frame> m_Frames;
    int32_t m_Capacity;
    int32_t m_Start;
    int32_t m_Stop;
    int32_t m_Cursor;
    dizozud::memory::DizozudAllocator m_Allocator;
};
