#include "Host/VideoEncoding/EncodingQueue.h"

#include <pthread.h>

#include <cstring>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/EncodingTexts.h"

namespace host
{
EncodingQueue::EncodingQueue(std::unique_ptr<AssetWriter> writer)
    : m_Writer(std::move(writer))
    , m_FrameBytes(static_cast<size_t>(m_Writer->GetWidth()) * m_Writer->GetHeight() * 3)
{
    for (std::vector<uint8_t>& slot : m_Slots)
        slot.resize(m_FrameBytes);
    m_Thread = std::thread([this] { Run(); });
}

EncodingQueue::~EncodingQueue()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void EncodingQueue::Run()
{
    pthread_setname_np(pthread_self(), "Video Encoder");
    std::unique_lock<std::mutex> hold(m_Lock);
    for (;;)
    {
        m_Changed.wait(hold, [this] { return m_Stopping || m_Draining || !m_Queue.empty(); });
        if (m_Stopping || m_Queue.empty())
            return;
        // Taken off the queue first: the caller adds repeats only to entries still waiting.
        const Entry entry = m_Queue.front();
        m_Queue.pop_front();
        std::string error;
        // After a failure the frames are only dropped, their slots given back.
        if (entry.slot >= 0)
        {
            const bool failed = m_Failed;
            hold.unlock();
            const bool converted = failed || m_Writer->Convert(m_Slots[entry.slot].data(), &error);
            hold.lock();
            // Once converted the picture is the writer's own: its slot takes the caller's next
            // picture while this one is encoded.
            m_Pending[entry.slot] = false;
            NoteFailure(converted, error);
            m_Changed.notify_all();
        }
        const bool failed = m_Failed;
        hold.unlock();
        const bool encoded = failed || Encode(entry, &error);
        hold.lock();
        NoteFailure(encoded, error);
        m_Changed.notify_all();
    }
}

void EncodingQueue::NoteFailure(bool done, const std::string& error)
{
    if (!done && !m_Failed)
    {
        m_Failed = true;
        m_Error = error;
    }
}

// The entry's picture is the writer's last converted one.
bool EncodingQueue::Encode(const Entry& entry, std::string* error)
{
    for (int64_t i = 0; i <= entry.repeats; ++i)
        if (!m_Writer->Repeat(entry.pts + i * entry.duration, entry.duration, error))
            return false;
    return true;
}

// A slot the thread has no pixels to take from, other than the one the next picture is compared
// with; waits for the thread to free one, or for a failure (-1).
int EncodingQueue::TakeFreeSlot(std::unique_lock<std::mutex>& hold)
{
    int free = -1;
    m_Changed.wait(hold, [this, &free] {
        for (int i = 0; i < kSlots && free < 0; ++i)
            if (!m_Pending[i] && i != m_LastSlot)
                free = i;
        return free >= 0 || m_Failed;
    });
    return m_Failed ? -1 : free;
}

bool EncodingQueue::Append(const uint8_t* rgb, int64_t pts, int64_t duration, std::string* error)
{
    if (m_Finished)
    {
        *error = EncodingTexts::kFinished;
        return false;
    }
    if (rgb == nullptr || duration < 1 || pts < m_NextPts)
    {
        *error = EncodingTexts::kBadFrame;
        return false;
    }
    // Only this thread writes the slots, and the encoder only reads them: the last picture is
    // compared without the lock.
    const bool repeat = m_LastSlot >= 0 && std::memcmp(m_Slots[m_LastSlot].data(), rgb, m_FrameBytes) == 0;
    std::unique_lock<std::mutex> hold(m_Lock);
    if (m_Failed)
    {
        *error = m_Error;
        return false;
    }
    if (repeat)
    {
        Entry* tail = m_Queue.empty() ? nullptr : &m_Queue.back();
        if (tail != nullptr && tail->duration == duration && tail->pts + (tail->repeats + 1) * duration == pts)
            ++tail->repeats;
        else
            m_Queue.push_back({-1, pts, duration, 0});
    }
    else
    {
        const int slot = TakeFreeSlot(hold);
        if (slot < 0)
        {
            *error = m_Error;
            return false;
        }
        // Held for this picture while it is copied outside the lock.
        m_Pending[slot] = true;
        hold.unlock();
        std::memcpy(m_Slots[slot].data(), rgb, m_FrameBytes);
        hold.lock();
        m_Queue.push_back({slot, pts, duration, 0});
        m_LastSlot = slot;
    }
    m_NextPts = pts + duration;
    hold.unlock();
    m_Changed.notify_all();
    return true;
}

bool EncodingQueue::Finish(std::string* error)
{
    if (m_Finished)
    {
        *error = EncodingTexts::kFinished;
        return false;
    }
    m_Finished = true;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Draining = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
    if (m_Failed)
    {
        *error = m_Error;
        return false;
    }
    return m_Writer->Finish(error);
}
}
