#include "Runtime/Animation/AvatarPlayback.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"

AvatarPlayback::AvatarPlayback(MemLabelIdentifier label)
    : m_Capacity(-1), m_Start(-1), m_Stop(-1), m_Cursor(-1), m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.avatarMemory != nullptr)
        m_Allocator.Deallocate(frame.avatarMemory);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    frame = Frame();
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount >= 1)
    {
        if (frameCount > kMaxFrameCount)
        {
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
            frameCount = kMaxFrameCount;
        }
        m_Frames.resize((size_t)frameCount);
        m_Capacity = frameCount;
    }
    else
    {
        m_Capacity = 0;
    }
    m_Start = m_Stop = m_Cursor = -1;
}

int AvatarPlayback::Next(int slot) const
{
    return m_Capacity >= 1 ? (slot + 1) % m_Capacity : slot + 1;
}

// Clear keeps the indices but not the slots: recording after it starts a fresh recording of the
// same capacity instead of indexing slots that are gone.
void AvatarPlayback::RestartIfCleared()
{
    if (HasFrames() || m_Start == -1)
        return;
    m_Frames.resize((size_t)m_Capacity);
    m_Start = m_Stop = m_Cursor = -1;
}

// A failed allocation leaves the copy null: the animator treats that frame as nothing to play.
void* AvatarPlayback::CopyBlock(const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return nullptr;
    void* block = m_Allocator.Allocate(size, 16);
    if (block != nullptr)
        std::memcpy(block, bytes, size);
    return block;
}

void AvatarPlayback::RecordCopies(float deltaTime, const void* avatar, size_t avatarSize, const void* controller,
                                  size_t controllerSize)
{
    if (!IsInitialized())
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    RestartIfCleared();
    Frame frame;
    frame.time = m_Start == -1 ? 0.0f : m_Frames[(size_t)m_Cursor].time + deltaTime;
    frame.avatarMemory = CopyBlock(avatar, avatarSize);
    frame.controllerMemory = CopyBlock(controller, controllerSize);

    if (m_Capacity == 0)
    {
        // A growing list always appends, and the new frame is current and newest even when a
        // playback moved the cursor back: the indices then still name the frame just recorded.
        m_Frames.push_back(frame);
        m_Start = 0;
        m_Cursor = m_Stop = (int32_t)m_Frames.size() - 1;
        return;
    }
    m_Cursor = Next(m_Cursor);
    if (m_Start == -1 || m_Start == m_Cursor)
        m_Start = Next(m_Start);
    m_Stop = m_Cursor;
    FreeFrame(m_Frames[(size_t)m_Cursor]);
    m_Frames[(size_t)m_Cursor] = frame;
}

// Walks the recording in ring order and stops at the first frame later than time.
const AvatarPlayback::Frame* AvatarPlayback::ChooseFrame(float time)
{
    if (m_Start == -1 || !HasFrames())
        return nullptr;
    int chosen = m_Stop;
    int previous = m_Start;
    for (int slot = m_Start;; slot = Next(slot))
    {
        if (m_Frames[(size_t)slot].time > time)
        {
            chosen = previous;
            break;
        }
        previous = slot;
        if (slot == m_Stop)
            break;
    }
    m_Cursor = chosen;
    return &m_Frames[(size_t)chosen];
}

float AvatarPlayback::CursorTime() const
{
    return HasFrames() ? m_Frames[(size_t)m_Cursor].time : -1.0f;
}

float AvatarPlayback::StartTime() const
{
    return HasFrames() ? m_Frames[(size_t)m_Start].time : -1.0f;
}

float AvatarPlayback::StopTime() const
{
    return HasFrames() ? m_Frames[(size_t)m_Stop].time : -1.0f;
}
