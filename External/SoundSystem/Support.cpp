/*
 * Provides the ground the sound layer stands on: allocation through optional user callbacks,
 * thread naming with start and end hooks, sample conversion to and from float, byte sources over
 * files and memory, and texts for result codes. Data comes in through a FileSource: OpenFileSource
 * or MemorySource makes one, SliceOfSource may narrow it to a part, and ReadExact fetches a fixed
 * span from it. A source keeps a running position, so the order of its reads and seeks matters.
 * The memory callbacks are plain process-wide variables stored without a lock, so
 * Memory_Initialize has to run before other threads allocate.
 */
#include "External/SoundSystem/Engine.h"

#include <pthread.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace SoundSystem {

// ---- memory --------------------------------------------------------------------------------
namespace {
MemoryAllocCallback g_Alloc = nullptr;
MemoryReallocCallback g_Realloc = nullptr;
MemoryFreeCallback g_Free = nullptr;
unsigned g_MemTypes = MEMORY_ALL;
// The hooks are atomic, unlike the memory callbacks above, because one may be set or cleared while
// other threads are starting or finishing.
std::atomic<ThreadStartHook> g_ThreadHook{nullptr};
std::atomic<ThreadEndHook> g_ThreadEndHook{nullptr};
}  // namespace

Result Memory_Initialize(void* poolmem, int poollen, MemoryAllocCallback useralloc, MemoryReallocCallback userrealloc, MemoryFreeCallback userfree, unsigned int memtypeflags)
{
    if (poolmem || poollen)
        return ERR_UNSUPPORTED;   // the layer has no pool of its own
    // Allocate and free must come together or not at all: a block from one allocator must not end
    // up in the other's free. With both null the layer uses malloc and free.
    if ((useralloc == nullptr) != (userfree == nullptr))
        return ERR_INVALID_PARAM;
    g_Alloc = useralloc;
    g_Realloc = userrealloc;
    g_Free = userfree;
    g_MemTypes = memtypeflags;
    return OK;
}

// Reports through viaCallback which allocator served the block. The caller has to keep that flag
// with the pointer and give it back to MemFree, since nothing in the block itself tells the two
// apart.
void* MemAlloc(size_t size, unsigned type, bool* viaCallback)
{
    *viaCallback = false;
    if (size > 0xFFFFFFFFu)
        return nullptr;   // the callbacks take 32-bit sizes
    // The type mask chooses which allocations go to the callback. With a mask of 0x2, a block of
    // type 0x1 comes from malloc; a block of type 0 is tested as if it had all bits set, so a mask
    // other than 0 sends it to the callback.
    if (g_Alloc && (g_MemTypes & (type ? type : 0xFFFFFFFFu))) {
        *viaCallback = true;
        return g_Alloc(unsigned(size), type);
    }
    return std::malloc(size);
}

void MemFree(void* p, unsigned type, bool viaCallback)
{
    // The flag from MemAlloc decides, not the callbacks in force now: a block taken from malloc
    // before callbacks were registered still goes back to std::free.
    if (viaCallback && g_Free)
        g_Free(p, type);
    else
        std::free(p);
}

void SetThreadStartHook(ThreadStartHook hook) { g_ThreadHook.store(hook); }

void SetThreadEndHook(ThreadEndHook hook) { g_ThreadEndHook.store(hook); }

void StartedThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);   // names are at most 15 characters
    // The hook is loaded once into a local, so the pointer that is tested is the pointer that is
    // called even if another thread clears the hook in between. It runs on the new thread, after
    // the name is set.
    if (ThreadStartHook h = g_ThreadHook.load())
        h(name);
}

void FinishingThread(const char* name)
{
    // Called on the thread that is about to end, with the same single load as in StartedThread.
    if (ThreadEndHook h = g_ThreadEndHook.load())
        h(name);
}

Result Debug_SetLevel(unsigned int) { return OK; }   // the layer has no debug build

// ---- formats -------------------------------------------------------------------------------
int BytesPerSample(SoundFormat f)
{
    // 0 doubles as the mark of a format that is not plain PCM; System::setSoftwareFormat refuses a
    // format on the strength of it.
    switch (f) {
    case SOUND_FORMAT_PCM8: return 1;
    case SOUND_FORMAT_PCM16: return 2;
    case SOUND_FORMAT_PCM24: return 3;
    case SOUND_FORMAT_PCM32: return 4;
    case SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

void ToFloat(const uint8_t* p, SoundFormat f, float* dst, size_t n)
{
    // No samples may come with no buffer at all (an empty vector's data), which not even a copy
    // of nothing may be given.
    if (n == 0)
        return;
    // Integer samples are divided by the size of their negative full scale, so the result runs
    // from -1.0 to just under 1.0: 16-bit -32768 gives -1.0 and 16384 gives 0.5. Multi-byte values
    // are put together byte by byte, lowest first, so the input needs no alignment.
    switch (f) {
    case SOUND_FORMAT_PCM8:
        for (size_t i = 0; i < n; ++i)
            dst[i] = float(int8_t(p[i])) / 128.0f;   // signed in memory; WAV's unsigned bytes are converted on load
        break;
    case SOUND_FORMAT_PCM16:
        for (size_t i = 0; i < n; ++i, p += 2)
            dst[i] = float(int16_t(uint16_t(p[0] | p[1] << 8))) / 32768.0f;
        break;
    case SOUND_FORMAT_PCM24:
        // The three bytes go into the top of a 32-bit word and are shifted back down as a signed
        // value, which carries the sign along. Bytes FF FF FF become 0xFFFFFF00, then -1; without
        // the detour they would read as 16777215.
        for (size_t i = 0; i < n; ++i, p += 3)
            dst[i] = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
        break;
    case SOUND_FORMAT_PCM32:
        for (size_t i = 0; i < n; ++i, p += 4) {
            int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
            // The division is done in double and rounded to float at the end; the largest value,
            // 2147483647, rounds up to exactly 1.0f.
            dst[i] = float(double(v) / 2147483648.0);
        }
        break;
    case SOUND_FORMAT_PCMFLOAT:
        // Floats are copied as they are, so values beyond -1.0 to 1.0 pass through. Copying bytes
        // also spares the source any alignment.
        std::memcpy(dst, p, n * 4);
        break;
    default:
        // An unknown format gives silence, so dst holds defined values whatever the format.
        std::memset(dst, 0, n * sizeof(float));
    }
}

// Writes n samples tightly packed, lowest byte first. The scale is the positive maximum, one less
// than the divisor in ToFloat, so that 1.0 still fits the type. A 16-bit -32768 therefore reads as
// -1.0 and is written back as -32767.
void FromFloat(const float* src, SoundFormat f, uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Clamping comes before the scaling, because a value of 1.5 would otherwise overflow the
        // integer it is cast to. fmin returns its other argument for a NaN, so a NaN becomes 1.0
        // here and does not reach lrint.
        float v = std::fmax(-1.0f, std::fmin(1.0f, src[i]));
        switch (f) {
        case SOUND_FORMAT_PCM8: *p++ = uint8_t(int8_t(std::lrint(v * 127.0f))); break;
        case SOUND_FORMAT_PCM16: {
            int16_t s = int16_t(std::lrint(v * 32767.0f));
            *p++ = uint8_t(s);
            *p++ = uint8_t(uint16_t(s) >> 8);
            break;
        }
        case SOUND_FORMAT_PCM24: {
            int32_t s = int32_t(std::lrint(double(v) * 8388607.0));
            *p++ = uint8_t(s);
            *p++ = uint8_t(s >> 8);
            *p++ = uint8_t(s >> 16);
            break;
        }
        case SOUND_FORMAT_PCM32: {
            // The product has to be formed in double: as a float, 2147483647 rounds up to
            // 2147483648, and an input of 1.0 would then overflow int32_t.
            int32_t s = int32_t(std::llrint(double(v) * 2147483647.0));
            for (int b = 0; b < 4; ++b)
                *p++ = uint8_t(uint32_t(s) >> (8 * b));
            break;
        }
        // Takes src[i] and not the clamped v, so float output keeps peaks above full scale.
        case SOUND_FORMAT_PCMFLOAT: std::memcpy(p, &src[i], 4); p += 4; break;
        default: break;
        }
    }
}

// Hundredths of a decibel to an amplitude factor, where 20 dB is a factor of ten: 0 gives 1.0,
// -600 gives about 0.5 and -2000 gives 0.1. Positive values amplify.
float MillibelsToGain(float mb)
{
    // The bottom of the scale is exact silence; the formula alone would still leave a gain of
    // 0.00001 at -10000.
    if (mb <= -10000.0f)
        return 0.0f;
    return std::pow(10.0f, mb / 2000.0f);
}

// ---- files ---------------------------------------------------------------------------------
namespace {

// What every source below keeps alike: the size it was opened with and the position its own
// read and seek move.
class CountingSource : public FileSource {
public:
    uint32_t size() const override { return m_Size; }
    uint32_t tell() const override { return m_Pos; }

protected:
    explicit CountingSource(uint32_t size) : m_Size(size) {}
    // The position starts at 0 and is moved by the derived classes, which add the bytes a read
    // really delivered and change it on a seek only once that seek has succeeded.
    uint32_t m_Size, m_Pos = 0;
};

// Reads through the user's file callbacks. It owns the handle from construction on and closes it
// in the destructor, so nobody else may close it.
class CallbackSource : public CountingSource {
public:
    CallbackSource(const FileCallbacks& cb, void* handle, void* user, uint32_t size) : CountingSource(size), m_Cb(cb), m_Handle(handle), m_User(user) {}
    ~CallbackSource() override { m_Cb.close(m_Handle, m_User); }
    Result read(void* dst, uint32_t bytes, uint32_t* got) override
    {
        uint32_t n = 0;
        Result r = m_Cb.read(m_Handle, dst, bytes, &n, m_User);
        if (n > bytes)
            n = bytes;   // a callback that claims more than asked is not trusted
        m_Pos += n;
        *got = n;
        // A callback may report success and still deliver less than was asked. Turning that into
        // ERR_FILE_EOF gives callers the same answer as the other sources: OK means the buffer is
        // full. Other results of the callback pass through unchanged, with the count still set.
        if (r == OK && n < bytes)
            r = ERR_FILE_EOF;
        return r;
    }
    Result seek(uint32_t pos) override
    {
        Result r = m_Cb.seek(m_Handle, pos, m_User);
        if (r == OK)
            m_Pos = pos;
        // Whatever error the callback gives, callers see the one seek error, and the old position
        // stands.
        return r == OK ? OK : ERR_FILE_COULDNOTSEEK;
    }
private:
    FileCallbacks m_Cb;
    void* m_Handle;
    void* m_User;
};

// Owns the FILE and closes it when destroyed.
class StdioSource : public CountingSource {
public:
    StdioSource(FILE* f, uint32_t size) : CountingSource(size), m_File(f) {}
    ~StdioSource() override { std::fclose(m_File); }
    Result read(void* dst, uint32_t bytes, uint32_t* got) override
    {
        size_t n = std::fread(dst, 1, bytes, m_File);
        m_Pos += uint32_t(n);
        *got = uint32_t(n);
        // A short fread means either the end of the file or a device error, and only ferror tells
        // them apart. In both cases *got already holds the bytes that did arrive.
        if (n < bytes)
            return std::ferror(m_File) ? ERR_FILE_BAD : ERR_FILE_EOF;
        return OK;
    }
    Result seek(uint32_t pos) override
    {
        if (std::fseek(m_File, long(pos), SEEK_SET) != 0)
            return ERR_FILE_COULDNOTSEEK;
        m_Pos = pos;
        return OK;
    }
private:
    FILE* m_File;
};

// Serves reads from a block of memory. Without copy it merely points at the caller's data, which
// then has to outlive the source; with copy it keeps its own bytes, and the caller may drop the
// original after construction.
class MemSource : public CountingSource {
public:
    MemSource(const void* data, uint32_t bytes, bool copy) : CountingSource(bytes)
    {
        if (copy) {
            m_Copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
            // The vector is not touched again after this, so the pointer into it stays valid for
            // the life of the source.
            m_Data = m_Copy.data();
        } else {
            m_Data = static_cast<const uint8_t*>(data);
        }
    }
    Result read(void* dst, uint32_t bytes, uint32_t* got) override
    {
        // Cut to what is left: with 100 bytes in all and the position at 90, a read of 32 copies
        // 10 and reports ERR_FILE_EOF, while a read of 10 returns OK. At the end n is 0 and memcpy
        // is skipped.
        uint32_t n = m_Pos < m_Size ? std::min(bytes, m_Size - m_Pos) : 0;
        if (n)
            std::memcpy(dst, m_Data + m_Pos, n);
        m_Pos += n;
        *got = n;
        return n < bytes ? ERR_FILE_EOF : OK;
    }
    Result seek(uint32_t pos) override
    {
        // The position just behind the last byte is allowed; the next read there gives 0 bytes and
        // ERR_FILE_EOF.
        if (pos > m_Size)
            return ERR_FILE_COULDNOTSEEK;
        m_Pos = pos;
        return OK;
    }
private:
    const uint8_t* m_Data;
    std::vector<uint8_t> m_Copy;
};

}  // namespace

// Opens name through the user's callbacks if cb.set() says they are there, otherwise through
// stdio. A failed open callback is final: stdio is not tried after it. On failure out is left as
// it was.
Result OpenFileSource(const FileCallbacks& cb, const char* name, std::unique_ptr<FileSource>& out)
{
    if (!name)
        return ERR_INVALID_PARAM;
    if (cb.set()) {
        unsigned size = 0;
        void* handle = nullptr;
        void* user = nullptr;
        Result r = cb.open(name, 0, &size, &handle, &user);
        if (r != OK)
            return r;
        // From here the handle belongs to the source, which keeps its own copy of the callbacks.
        out = std::make_unique<CallbackSource>(cb, handle, user, size);
        return OK;
    }
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return ERR_FILE_NOTFOUND;
    // The size is measured by going to the end and asking for the position, then the file is wound
    // back so that the first read starts at byte 0.
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell answers -1 when it fails. Sources count in 32 bits, so a file longer than 4294967295
    // bytes is refused too, and the file is closed here because no source owns it yet.
    if (size < 0 || size > long(0xFFFFFFFFu)) {
        std::fclose(f);
        return ERR_FILE_BAD;
    }
    out = std::make_unique<StdioSource>(f, uint32_t(size));
    return OK;
}

// A window [base, base + size) of another source, seen as a whole file from 0: decoders address
// a clip's slice of a resource file as if it were the clip's own file.
class SliceSource : public CountingSource {
public:
    // Takes over the inner source. The inner position has to stay at m_Base + m_Pos, which holds
    // as long as nothing else reads or seeks it.
    SliceSource(std::unique_ptr<FileSource> inner, uint32_t base, uint32_t size) : CountingSource(size), m_Inner(std::move(inner)), m_Base(base)
    {
        // Lets the first read start at the slice without a seek by the caller.
        m_Inner->seek(base);
    }
    Result read(void* dst, uint32_t bytes, uint32_t* got) override
    {
        // The window's end has to be enforced here: the inner source knows only its own end and
        // would read on into whatever follows the slice.
        uint32_t n = m_Pos < m_Size ? std::min(bytes, m_Size - m_Pos) : 0;
        *got = 0;
        if (n) {
            // An end of file from the inner source is not passed on at once, so that the bytes it
            // did deliver are counted below.
            if (Result r = m_Inner->read(dst, n, got); r != OK && r != ERR_FILE_EOF)
                return r;
        }
        m_Pos += *got;
        return *got < bytes ? ERR_FILE_EOF : OK;
    }
    Result seek(uint32_t pos) override
    {
        if (pos > m_Size)
            return ERR_FILE_COULDNOTSEEK;
        // The offset is moved into the inner source's terms: with a base of 1000, seeking to 20
        // goes to 1020. m_Pos follows only after the inner seek has worked.
        if (Result r = m_Inner->seek(m_Base + pos))
            return r;
        m_Pos = pos;
        return OK;
    }
private:
    std::unique_ptr<FileSource> m_Inner;
    uint32_t m_Base;
};

// Replaces src by a window on it; on refusal src stays as it was. A size of 0 means up to the end:
// for a source of 1000 bytes, base 200 and size 0 give a window of 800. A base equal to the
// source's size is refused, even with size 0.
Result SliceOfSource(std::unique_ptr<FileSource>& src, uint64_t base, uint64_t size)
{
    // Spans are checked in 64 bits: a slice past the end of its file is refused.
    if (base >= src->size() || base + size > src->size())
        return ERR_FILE_BAD;
    if (size == 0)
        size = src->size() - base;
    // The old source is moved into the slice before src is assigned, so the slice ends up owning
    // it. Slicing a slice works the same way, with offsets counted from the outer window's start.
    src = std::make_unique<SliceSource>(std::move(src), uint32_t(base), uint32_t(size));
    return OK;
}

// With copy false the caller must keep data alive and unchanged for as long as the source is in
// use.
std::unique_ptr<FileSource> MemorySource(const void* data, uint32_t bytes, bool copy) { return std::make_unique<MemSource>(data, bytes, copy); }

// All or nothing: OK means dst holds all the bytes asked for. It moves the source's position, so a
// reader that shares the source has to seek again afterwards.
Result ReadExact(FileSource& src, uint32_t pos, void* dst, uint32_t bytes)
{
    // The sum is formed in 64 bits; in 32 bits, pos 0xFFFFFFF0 plus 32 would wrap to 16 and pass.
    if (uint64_t(pos) + bytes > src.size())
        return ERR_FILE_BAD;
    Result r = src.seek(pos);
    if (r != OK)
        return r;
    uint32_t got = 0;
    r = src.read(dst, bytes, &got);
    // The count decides, not the result. A short read that was reported as OK or end of file
    // becomes ERR_FILE_BAD, since the span lay within the stated size; other errors are passed on.
    if (got != bytes)
        return r == ERR_FILE_EOF || r == OK ? ERR_FILE_BAD : r;
    return OK;
}

// ---- result texts --------------------------------------------------------------------------
constexpr int kResultCodes = 96;  // codes 0 to 95

// One table of texts, one line per code in code order, kept whole: split up, the lines would
// lose the order that says which code each text belongs to.
const char* ErrorString(Result r)
{
    // The texts are string literals in a static table, so the returned pointers stay valid for the
    // whole run and callers must not free them.
    static const char* const texts[kResultCodes] = {
        "No errors.",
        "Tried to call a function on a data type that does not allow this type of functionality.",
        "Error trying to allocate a channel.",
        "The specified channel has been reused to play another sound.",
        "The hardware channel is not available.",
        "The DSP connection would form a cycle.",
        "A recording or playback device reported a format problem.",
        "The device is busy.",
        "The device could not be opened.",
        "The DSP unit reported an error.",
        "There are no free channels left to play on.",
        "The DSP unit could not be allocated.",
        "The DSP unit is already connected there.",
        "The DSP unit was not found in the graph.",
        "The DSP unit is of the wrong type for this call.",
        "The DSP unit has too many inputs.",
        "The data is not in a format the decoder expected.",
        "The decoder found the data damaged.",
        "The effect type is not available.",
        "Error loading file.",
        "Couldn't perform seek operation. This is a limitation of the medium or the file format.",
        "The media was ejected while reading.",
        "End of file unexpectedly reached while trying to read essential data (truncated data?).",
        "File not found.",
        "The operation could not be performed on an unopened file.",
        "Unsupported file or audio format.",
        "A header version mismatch was found.",
        "A network connection could not be made.",
        "A network address could not be resolved.",
        "The network server refused the request.",
        "The network connection was lost.",
        "A call was made from a thread that may not make it.",
        "The stream is still buffering.",
        "An error occurred inside the sound system that should not have happened.",
        "The sound system could not handle the request in time.",
        "A flag combination is not supported here.",
        "An invalid object handle was used.",
        "An invalid parameter was passed to this function.",
        "The position is past the end of the sound.",
        "The speaker mode cannot be used with this output.",
        "The system object has been closed.",
        "The object is not part of a system that is initialised.",
        "Tried to play a sound that is still being played.",
        "Not enough memory or resources.",
        "A unit of another system was used.",
        "A required resource was missing.",
        "The operation needs 3D mode and the sound is 2D.",
        "The operation needs 2D mode and the sound is 3D.",
        "The network file is busy.",
        "The network request timed out.",
        "The output device reported an allocation failure.",
        "The output device reported a creation failure.",
        "The output driver does not support this call.",
        "The output driver could not be initialised.",
        "The operation could not be performed because the object is not ready yet.",
        "The output buffer could not be written.",
        "The output driver failed to start.",
        "The output driver reported a format error.",
        "The output plug-in failed.",
        "A driver setting cannot change while the system runs.",
        "Error initialising the output device.",
        "The output device answered an unknown error.",
        "The plug-in could not be loaded.",
        "The plug-in failed to initialise.",
        "The plug-in reported an error.",
        "A plug-in resource is missing.",
        "The plug-in version is not supported.",
        "The recording driver failed.",
        "The reverb instance is not valid.",
        "Too many subsounds were requested.",
        "The subsound is already in use.",
        "The subsound cannot be used this way.",
        "The subsound is not loaded.",
        "The tag was not found.",
        "The sound is already playing on every channel it may use.",
        "A tag was found with a damaged header.",
        "A tag was found with damaged data.",
        "A tag was too large.",
        "The requested value is not available yet.",
        "A command issued was not supported by the uninitialised system.",
        "The operation is not supported on this platform.",
        "The version of the data is not supported.",
        "An event failed.",
        "An event's infrastructure failed.",
        "An event call was made with an invalid parameter.",
        "An event was not found.",
        "An event is still being loaded.",
        "The music system failed.",
        "A music call was made with an invalid parameter.",
        "A music entry was not found.",
        "A project file was of the wrong version.",
        "The sample bank was not found.",
        "A script callback failed.",
        "A script value was not in range.",
        "The operation was cancelled.",
        "The audio session was interrupted.",
    };
    static_assert(sizeof(texts) / sizeof(texts[0]) == kResultCodes, "one text per code 0 to 95");
    // The codes callers name, pinned here whatever the table's order says.
    switch (r) {
    case ERR_CHANNEL_ALLOC: return "There are no free channels left to play on.";
    case ERR_FILE_BAD: return "Error loading file.";
    case ERR_FILE_COULDNOTSEEK: return "Couldn't perform seek operation. This is a limitation of the medium or the file format.";
    case ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
    case ERR_FILE_NOTFOUND: return "File not found.";
    case ERR_FORMAT: return "Unsupported file or audio format.";
    case ERR_INTERNAL: return "An error occurred inside the sound system that should not have happened.";
    case ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case ERR_MEMORY: return "Not enough memory or resources.";
    case ERR_NOTREADY: return "The operation could not be performed because the object is not ready yet.";
    case ERR_OUTPUT_INIT: return "Error initialising the output device.";
    case ERR_UNINITIALIZED: return "A command issued was not supported by the uninitialised system.";
    case ERR_UNSUPPORTED: return "The operation is not supported on this platform.";
    default: break;
    }
    // The code is used as an index next, so values outside 0 to 95 have to leave here: -1 and 96
    // both give the unknown text.
    if (r < 0 || r >= kResultCodes)
        return "Unknown error.";
    return texts[r];
}

}  // namespace SoundSystem
