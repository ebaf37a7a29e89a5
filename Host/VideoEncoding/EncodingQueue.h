#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host
{
class AssetWriter;

// Feeds an AssetWriter from a thread of its own, so that the caller prepares its next picture
// while the last ones are converted and encoded. Frames wait in a ring of kSlots pictures made
// once, at the writer's size: Append copies a picture into a free slot (waiting while every slot
// is still to be converted), and a picture whose bytes equal the last one's is queued as a repeat
// of it, neither copied nor converted again (a project frame is written once per video frame it
// lasts). A slot is free again as soon as its picture is converted into the writer's, before it
// is encoded: with two slots (the last picture, kept to compare with, and the next) the caller
// still runs two pictures ahead of the one being encoded, as three slots did when a slot waited
// for its picture's encoding. The movie is the same as the writer would make from the same calls.
//
// One caller thread. The caller's checks (pixels, duration, time, a finished movie) answer at
// once; an encoder failure is answered by the next Append, and by Finish, with the writer's text.
class EncodingQueue
{
public:
    static constexpr int kSlots = 2;

    explicit EncodingQueue(std::unique_ptr<AssetWriter> writer);
    // Stops the thread; frames still queued are dropped and the movie is not finished.
    ~EncodingQueue();
    EncodingQueue(const EncodingQueue&) = delete;
    EncodingQueue& operator=(const EncodingQueue&) = delete;

    // Appends width x height x 3 bytes shown from `pts` for `duration` frames (as
    // AssetWriter::Append); the bytes may be reused once it returns.
    bool Append(const uint8_t* rgb, int64_t pts, int64_t duration, std::string* error);
    // Encodes what is queued, drains the encoder and writes the trailer; later calls fail.
    bool Finish(std::string* error);

private:
    // A picture (slot >= 0) or a repeat of the picture before it (slot -1), shown from `pts`
    // `1 + repeats` times, each for `duration` frames.
    struct Entry
    {
        int slot;
        int64_t pts;
        int64_t duration;
        int64_t repeats;
    };

    void Run();
    bool Encode(const Entry& entry, std::string* error);
    // Under m_Lock: keeps the first failure's text.
    void NoteFailure(bool done, const std::string& error);
    int TakeFreeSlot(std::unique_lock<std::mutex>& hold);

    std::unique_ptr<AssetWriter> m_Writer;
    const size_t m_FrameBytes;
    std::vector<uint8_t> m_Slots[kSlots];
    // The caller's: the slot holding the last picture appended (-1 before the first), kept for
    // the next Append to compare with; its time checks mirror the writer's.
    int m_LastSlot = -1;
    int64_t m_NextPts = 0;
    bool m_Finished = false;

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    // Under m_Lock: what waits for the thread, the slots whose pixels it has still to convert,
    // the writer's first failure, and whether the thread is to end (after the queue, or at once).
    std::deque<Entry> m_Queue;
    bool m_Pending[kSlots] = {};
    bool m_Failed = false;
    std::string m_Error;
    bool m_Draining = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
}
