/*
 * Drives the asynchronous read manager through its public functions, from request to final status,
 * with real threads. Most tests fill a command, request it, wait for it and compare the buffer
 * with the pattern the file was made from. Tests that depend on timing hold the read thread at the
 * recording file system's gate and wait for an observable state, never for a length of time. The
 * cache tests at the end judge which files are held open by counting opens and closes. Commands
 * and buffers live on the test's stack, so they must be finished before it returns.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/File/Tests/AsyncReadManagerTestSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using asyncreadtest::LogCapture;
using asyncreadtest::Pattern;
using asyncreadtest::RecordingFileSystem;
using asyncreadtest::WriteFile;

namespace
{
// Gives each test its own manager and its own empty set of memory files.
class AsyncReadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            // Remembered so that TearDown shuts down only a file system that this fixture started,
            // not one that was already running.
            m_StartedFileSystem = true;
        }
        GetFileSystem()->MountHandler(&m_Files);
        InitializeAsyncReadManager();
        ASSERT_NE(nullptr, GetAsyncReadManager());
    }

    void TearDown() override
    {
        // The manager goes first: its cache holds files of m_Files open and closes them now, which
        // needs the handler still mounted. Tests that have already cleaned up run this call a
        // second time.
        CleanupAsyncReadManager();
        GetFileSystem()->UnmountHandler(&m_Files);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    // Writes a memory file of `size` pattern bytes and returns them.
    std::vector<uint8_t> MakeFile(const std::string& path, size_t size, uint8_t seed = 1)
    {
        std::vector<uint8_t> bytes = Pattern(size, seed);
        EXPECT_TRUE(WriteFile(path, bytes)) << path;
        return bytes;
    }

    // Returns as soon as the command is requested. The command and the buffer must stay alive and
    // untouched until it has finished, because the read thread writes to both.
    static void Read(AsyncReadCommand& command, const std::string& path, void* buffer, uint32_t size, uint64_t offset = 0)
    {
        command.fileName = path;
        command.buffer = buffer;
        command.size = size;
        command.offset = offset;
        command.operation = AsyncReadCommand::kRead;
        AsyncReadRequest(&command);
    }

    // A read of one byte, waited for; the status it ended with.
    static AsyncReadCommand::Status ReadByteNow(const std::string& path)
    {
        uint8_t byte = 0;
        AsyncReadCommand command;
        Read(command, path, &byte, 1);
        // The wait is also what makes the local byte and command usable: without it the read
        // thread could write to them after this function returned.
        AsyncReadWaitDone(&command);
        return command.GetStatus();
    }

    RecordingFileSystem m_Files;
    bool m_StartedFileSystem = false;
};

TEST_F(AsyncReadManagerTest, ANewCommandIsNotRequested)
{
    AsyncReadCommand command;
    EXPECT_EQ(AsyncReadCommand::kNotRequested, command.GetStatus());
    EXPECT_EQ(AsyncReadCommand::kRead, command.operation);
    EXPECT_EQ(nullptr, command.userData);
    // Never requested: returns at once.
    AsyncReadWaitDone(&command);
    EXPECT_EQ(AsyncReadCommand::kNotRequested, command.GetStatus());
}

TEST_F(AsyncReadManagerTest, ReadsTheRegionOnTheReadThread)
{
    const std::vector<uint8_t> bytes = MakeFile("rec:/level0", 10000);
    std::vector<uint8_t> buffer(3000, 0);
    int marker = 0;
    AsyncReadCommand command;
    command.userData = &marker;
    // The region runs from byte 4321 up to 7321, inside the file at both ends, so an ignored
    // offset or size would show.
    Read(command, "rec:/level0", buffer.data(), 3000, 4321);
    AsyncReadWaitDone(&command);

    ASSERT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 4321));
    EXPECT_EQ(&marker, command.userData);

    const std::vector<RecordingFileSystem::ReadRecord> reads = m_Files.Reads();
    // One request is expected to make a single read call, not several pieces.
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(4321u, reads[0].offset);
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(reads[0].thread));
    // The system keeps 15 characters of "AsyncReadManager".
    EXPECT_EQ("AsyncReadManage", reads[0].threadName);
}

TEST_F(AsyncReadManagerTest, ReadsLocalFilesToo)
{
    char folder[] = "/tmp/asyncreadXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/sharedassets0.assets";
    const std::vector<uint8_t> bytes = Pattern(5000, 9);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> buffer(5000, 0);
    AsyncReadCommand command;
    Read(command, path, buffer.data(), 5000);
    AsyncReadWaitDone(&command);
    EXPECT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
    EXPECT_EQ(bytes, buffer);

    // The cache keeps the file open after the read, so it is told to let go before the file is
    // deleted.
    AsyncReadForceCloseFile(path);
    unlink(path.c_str());
    rmdir(folder);
}

// While the read thread is held inside a read, later commands stay in progress; once it goes
// on they are carried out in the order they were requested.
TEST_F(AsyncReadManagerTest, CommandsStayInProgressUntilTheThreadReachesThemAndRunInOrder)
{
    MakeFile("rec:/a", 100, 1);
    // Each file has its own seed, so data delivered to the wrong command would not compare equal.
    const std::vector<uint8_t> b = MakeFile("rec:/b", 100, 2);
    const std::vector<uint8_t> c = MakeFile("rec:/c", 100, 3);
    uint8_t bufferA[10];
    uint8_t bufferB[10];
    uint8_t bufferC[10];
    AsyncReadCommand readA;
    AsyncReadCommand readB;
    AsyncReadCommand readC;

    // The gate is closed before the request and the thread is known to be held before the others
    // are queued. Otherwise some reads could finish before their status is checked.
    m_Files.CloseGate("rec:/a");
    Read(readA, "rec:/a", bufferA, 10);
    m_Files.WaitUntilBlockedAtGate();
    Read(readB, "rec:/b", bufferB, 10, 5);
    Read(readC, "rec:/c", bufferC, 10, 50);
    EXPECT_EQ(AsyncReadCommand::kInProgress, readA.GetStatus());
    EXPECT_EQ(AsyncReadCommand::kInProgress, readB.GetStatus());
    EXPECT_EQ(AsyncReadCommand::kInProgress, readC.GetStatus());

    m_Files.OpenGate();
    // Waiting for the last command is enough: as they run in order, the two before it must have
    // ended by then.
    AsyncReadWaitDone(&readC);
    EXPECT_EQ(AsyncReadCommand::kCompleted, readC.GetStatus());
    EXPECT_NE(AsyncReadCommand::kInProgress, readA.GetStatus());
    EXPECT_NE(AsyncReadCommand::kInProgress, readB.GetStatus());
    EXPECT_EQ(0, std::memcmp(bufferB, b.data() + 5, 10));
    EXPECT_EQ(0, std::memcmp(bufferC, c.data() + 50, 10));

    const std::vector<RecordingFileSystem::ReadRecord> reads = m_Files.Reads();
    ASSERT_EQ(3u, reads.size());
    EXPECT_EQ("rec:/a", reads[0].path);
    EXPECT_EQ("rec:/b", reads[1].path);
    EXPECT_EQ("rec:/c", reads[2].path);
}

TEST_F(AsyncReadManagerTest, EveryWaiterOfACommandIsWoken)
{
    MakeFile("rec:/shared", 8);
    uint8_t buffer[8];
    AsyncReadCommand command;
    m_Files.CloseGate("rec:/shared");
    Read(command, "rec:/shared", buffer, 8);
    m_Files.WaitUntilBlockedAtGate();
    AsyncReadManagerThreaded* manager = GetAsyncReadManager();
    std::thread first([&] { AsyncReadWaitDone(&command); });
    std::thread second([&] { AsyncReadWaitDone(&command); });
    // The gate may open only when both threads are counted as waiting. A thread arriving later
    // would find the command completed, and the test would pass without two waiters having been
    // woken.
    while (manager->CountWaiters(command) < 2)
        std::this_thread::yield();
    m_Files.OpenGate();
    first.join();
    second.join();
    EXPECT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
    EXPECT_EQ(0, manager->CountWaiters(command));
}

// A poller sees the status change without waiting.
TEST_F(AsyncReadManagerTest, PollingSeesCompletion)
{
    const std::vector<uint8_t> bytes = MakeFile("rec:/poll", 64);
    uint8_t buffer[64] = {};
    AsyncReadCommand command;
    Read(command, "rec:/poll", buffer, 64);
    // This relies on the request changing the status before it returns: a command still marked
    // kNotRequested would end the loop at once and fail the check below.
    while (command.GetStatus() == AsyncReadCommand::kInProgress)
        std::this_thread::yield();
    EXPECT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
    EXPECT_EQ(0, std::memcmp(buffer, bytes.data(), 64));
    // Already completed: returns at once.
    AsyncReadWaitDone(&command);
    EXPECT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
}

struct RegionCase
{
    const char* name;
    uint64_t offset;
    uint32_t size;
    AsyncReadCommand::Status status;
    // Bytes of the file expected at the start of the buffer.
    size_t bytesDelivered;
};

class AsyncReadManagerRegion : public AsyncReadManagerTest, public ::testing::WithParamInterface<RegionCase>
{
};

// The file has 1000 bytes. A short read fails but leaves the bytes that existed in the buffer;
// the rest of the buffer is untouched.
TEST_P(AsyncReadManagerRegion, EndsWithTheStatusOfTheBytesRead)
{
    const RegionCase& c = GetParam();
    const std::vector<uint8_t> bytes = MakeFile("rec:/region", 1000);
    // The 16 extra bytes catch a write beyond the requested size, and the 0xEE filling shows which
    // bytes were touched. They also give the zero-byte case a real buffer.
    std::vector<uint8_t> buffer(c.size + 16, 0xEE);
    AsyncReadCommand command;
    Read(command, "rec:/region", buffer.data(), c.size, c.offset);
    AsyncReadWaitDone(&command);
    EXPECT_EQ(c.status, command.GetStatus());
    // For "pastTheEnd", 900 + 200 exceeds the 1000 bytes by 100: the first 100 bytes must match
    // the file, and the remaining 116 of the 216 in the buffer must still be 0xEE.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.bytesDelivered, bytes.begin() + c.offset));
    for (size_t i = c.bytesDelivered; i < buffer.size(); ++i)
        ASSERT_EQ(0xEE, buffer[i]) << "byte " << i;
}

// The cases sit on both sides of the end: 999 + 1 reaches exactly 1000 and completes, while a read
// starting at 1000 gets nothing and fails. Asking for no bytes counts as complete. The last
// argument turns each case's name into part of the test's name.
INSTANTIATE_TEST_SUITE_P(Regions, AsyncReadManagerRegion,
                         ::testing::Values(RegionCase{"whole", 0, 1000, AsyncReadCommand::kCompleted, 1000},
                                           RegionCase{"zeroBytesInside", 500, 0, AsyncReadCommand::kCompleted, 0},
                                           RegionCase{"lastByte", 999, 1, AsyncReadCommand::kCompleted, 1},
                                           RegionCase{"pastTheEnd", 900, 200, AsyncReadCommand::kFailed, 100},
                                           RegionCase{"startingAtTheEnd", 1000, 10, AsyncReadCommand::kFailed, 0}),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST_F(AsyncReadManagerTest, AMissingFileFailsWithTheCachesMessage)
{
    // Installed before the request, because the message may be logged on the read thread before
    // the wait even starts.
    LogCapture log;
    EXPECT_EQ(AsyncReadCommand::kFailed, ReadByteNow("rec:/missing"));
    EXPECT_TRUE(log.Contains("Could not open file rec:/missing for read"));
}

TEST_F(AsyncReadManagerTest, AnUnknownOperationFails)
{
    AsyncReadCommand command;
    command.fileName = "rec:/whatever";
    // Buffer and size stay unset, since no read should come of this. The command must still reach
    // a final status, or the wait below would not return.
    command.operation = 7;
    AsyncReadRequest(&command);
    AsyncReadWaitDone(&command);
    EXPECT_EQ(AsyncReadCommand::kFailed, command.GetStatus());
}

// The file cacher's pattern: one command, block after block.
TEST_F(AsyncReadManagerTest, ACommandIsReusedForBlockAfterBlock)
{
    const std::vector<uint8_t> bytes = MakeFile("rec:/blocks", 4096 * 4);
    std::vector<uint8_t> buffer(4096);
    AsyncReadCommand command;
    for (uint64_t block = 0; block < 4; ++block)
    {
        // Requesting again is allowed only because the previous block was waited for; a command
        // still in progress is refused. The last block starts at 12288 and ends with the file at
        // 16384.
        Read(command, "rec:/blocks", buffer.data(), 4096, block * 4096);
        AsyncReadWaitDone(&command);
        ASSERT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + block * 4096)) << "block " << block;
    }
    // The cache serves all four blocks from a single open.
    EXPECT_EQ(1, m_Files.ReadOpens("rec:/blocks"));
}

TEST_F(AsyncReadManagerTest, RequestingACommandThatIsStillInProgressDoesNotQueueItTwice)
{
    MakeFile("rec:/twice", 16);
    uint8_t buffer[16];
    AsyncReadCommand command;
    m_Files.CloseGate("rec:/twice");
    Read(command, "rec:/twice", buffer, 16);
    m_Files.WaitUntilBlockedAtGate();
    {
        // The capture surrounds the second request alone, so a line in it can only come from
        // around that call.
        LogCapture log;
        AsyncReadRequest(&command);
        EXPECT_FALSE(log.GetLines().empty());
    }
    m_Files.OpenGate();
    AsyncReadWaitDone(&command);
    EXPECT_EQ(AsyncReadCommand::kCompleted, command.GetStatus());
    // Drain the queue with a command of our own before counting.
    AsyncReadForceCloseFile("rec:/none");
    // The forced close above is queued behind anything requested earlier, so a second copy of the
    // command would have been read, and recorded, by now.
    EXPECT_EQ(1u, m_Files.Reads().size());
}

TEST_F(AsyncReadManagerTest, ManyThreadsRequestAndWaitAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kReadsPerThread = 40;
    std::vector<std::vector<uint8_t>> files;
    // Eight files are more than the five the cache holds, so files are evicted and reopened while
    // the threads compete.
    for (int f = 0; f < 8; ++f)
        files.push_back(MakeFile("rec:/many" + std::to_string(f), 2048, static_cast<uint8_t>(f * 31)));

    // The threads only count their mismatches; the check is made once, after all of them have been
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            uint8_t buffer[256];
            AsyncReadCommand command;
            for (int i = 0; i < kReadsPerThread; ++i)
            {
                // Each thread starts at a different file, thread 1 at file 3 for example, and its
                // 40 reads visit every file five times.
                const int f = (t * 3 + i) % 8;
                // The largest possible offset is 1699, and 1699 + 256 = 1955 stays below the
                // file's 2048 bytes, so a short read cannot occur.
                const uint64_t offset = static_cast<uint64_t>((i * 97) % 1700);
                Read(command, "rec:/many" + std::to_string(f), buffer, sizeof(buffer), offset);
                AsyncReadWaitDone(&command);
                if (command.GetStatus() != AsyncReadCommand::kCompleted ||
                    std::memcmp(buffer, files[f].data() + offset, sizeof(buffer)) != 0)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

// Cancellation at shut-down: commands that the thread has not taken yet fail (so that a waiter
// on them returns) while the one it is reading completes.
TEST_F(AsyncReadManagerTest, ShutDownFailsTheCommandsStillQueuedAndWakesTheirWaiters)
{
    const std::vector<uint8_t> bytes = MakeFile("rec:/current", 32);
    MakeFile("rec:/queued", 32);
    uint8_t current[32] = {};
    uint8_t queued[32] = {};
    AsyncReadCommand readCurrent;
    AsyncReadCommand readQueued;
    m_Files.CloseGate("rec:/current");
    Read(readCurrent, "rec:/current", current, 32);
    m_Files.WaitUntilBlockedAtGate();
    Read(readQueued, "rec:/queued", queued, 32);

    // Taken before the clean-up starts, because the global pointer is null afterwards.
    AsyncReadManagerThreaded* manager = GetAsyncReadManager();
    std::atomic<AsyncReadCommand::Status> seenByWaiter{AsyncReadCommand::kInProgress};
    std::thread waiter([&] {
        manager->WaitDone(&readQueued);
        seenByWaiter = readQueued.GetStatus();
    });
    // Ensures that somebody is really waiting on the queued command before shut-down begins.
    while (manager->CountWaiters(readQueued) == 0)
        std::this_thread::yield();
    // Clean-up waits for the held read, so calling it on this thread would block before OpenGate
    // could be reached.
    std::thread cleanup([] { CleanupAsyncReadManager(); });
    // The manager lives until the held read ends, so its quit flag can be watched safely.
    while (!manager->GetThread().IsQuitSignaled())
        std::this_thread::yield();
    // Opened only after the quit flag is seen. Opened earlier, the thread could go on to the
    // queued command and complete it instead of failing it.
    m_Files.OpenGate();
    cleanup.join();
    waiter.join();

    EXPECT_EQ(nullptr, GetAsyncReadManager());
    EXPECT_EQ(AsyncReadCommand::kCompleted, readCurrent.GetStatus());
    EXPECT_EQ(0, std::memcmp(current, bytes.data(), 32));
    EXPECT_EQ(AsyncReadCommand::kFailed, readQueued.GetStatus());
    EXPECT_EQ(AsyncReadCommand::kFailed, seenByWaiter.load());
    // The queued command failed without its file being read: the one record belongs to the held
    // read.
    EXPECT_EQ(1u, m_Files.Reads().size());
}

TEST_F(AsyncReadManagerTest, WithoutAManagerARequestFailsAtOnce)
{
    CleanupAsyncReadManager();
    AsyncReadCommand command;
    uint8_t byte;
    Read(command, "rec:/any", &byte, 1);
    // Checked before any wait, since there is no thread left that could finish the command later.
    EXPECT_EQ(AsyncReadCommand::kFailed, command.GetStatus());
    // Neither of these calls may block or crash when there is no manager.
    AsyncReadWaitDone(&command);
    AsyncReadForceCloseFile("rec:/any");
}

// Prepares seven small files, two more than the cache holds, to make evictions visible. Writing
// them adds one close to each file's count but no read open.
class AsyncReadManagerCacheTest : public AsyncReadManagerTest
{
protected:
    void SetUp() override
    {
        // Must come first: it mounts the file system that MakeFile writes to.
        AsyncReadManagerTest::SetUp();
        for (int i = 1; i <= 7; ++i)
            MakeFile(Name(i), 16, static_cast<uint8_t>(i));
    }

    static std::string Name(int i) { return "rec:/file" + std::to_string(i); }

    // Each read is waited for before the next begins, so the order of the list is exactly the
    // order of use in the cache.
    void ReadFiles(std::initializer_list<int> files)
    {
        for (int i : files)
            ASSERT_EQ(AsyncReadCommand::kCompleted, ReadByteNow(Name(i))) << Name(i);
    }

    // Takes pairs of file number and expected count. Counts run from the start of the test and are
    // not reset, so 2 means opened once and then once more.
    void ExpectOpens(std::initializer_list<std::pair<int, int>> opens)
    {
        for (const auto& [file, count] : opens)
            EXPECT_EQ(count, m_Files.ReadOpens(Name(file))) << Name(file);
    }

    void ExpectCloses(std::initializer_list<std::pair<int, int>> closes)
    {
        for (const auto& [file, count] : closes)
            EXPECT_EQ(count, m_Files.Closes(Name(file))) << Name(file);
    }
};

TEST_F(AsyncReadManagerCacheTest, RepeatedReadsOfAFileOpenItOnce)
{
    // Switching between two files must not cost either its place.
    ReadFiles({1, 1, 2, 1, 2, 2});
    ExpectOpens({{1, 1}, {2, 1}});
}

TEST_F(AsyncReadManagerCacheTest, ASixthFileEvictsTheOldestAndTheFirstIsReopened)
{
    ReadFiles({1, 2, 3, 4, 5});
    ReadFiles({6});
    // 2 to 6 are still open.
    ReadFiles({2, 3, 4, 5, 6});
    // Every count is still 1, which shows that opening the sixth file pushed out only the first.
    ExpectOpens({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    // The seventh read, of the first file, reopens it.
    ReadFiles({1});
    ExpectOpens({{1, 2}});
}

// Least recently used, not first opened: a file read again after the others stays.
TEST_F(AsyncReadManagerCacheTest, EvictionFollowsTheLastUse)
{
    // After the second read of file 1, file 2 is the least recently used, so file 6 takes its
    // slot. Evicting by age of opening would drop file 1 instead, and its next read would raise
    // the count to 2.
    ReadFiles({1, 2, 3, 4, 5, 1, 6});
    ReadFiles({1});
    ExpectOpens({{1, 1}});
    ReadFiles({2});
    ExpectOpens({{2, 2}});
}

TEST_F(AsyncReadManagerCacheTest, ForceCloseClosesOneFile)
{
    ReadFiles({1, 2});
    AsyncReadForceCloseFile(Name(1));
    ReadFiles({1, 2});
    // File 1 was opened again after the close, while file 2 kept its open file.
    ExpectOpens({{1, 2}, {2, 1}});
}

TEST_F(AsyncReadManagerCacheTest, ForceCloseOfAFileThatIsNotOpenChangesNothing)
{
    ReadFiles({1, 2, 3, 4, 5});
    // One path does not exist at all; file 7 below exists but was never read. With all five slots
    // full, a slot wrongly given up for either would show as a second open.
    AsyncReadForceCloseFile("rec:/not-open");
    AsyncReadForceCloseFile(Name(7));
    ReadFiles({1, 2, 3, 4, 5});
    // The 0 for file 7 shows that a forced close does not open the file first.
    ExpectOpens({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 0}});
}

// The point of a forced close: afterwards the file may be deleted and the next read sees that.
TEST_F(AsyncReadManagerCacheTest, AfterAForcedCloseTheFileMayBeDeleted)
{
    ReadFiles({3});
    AsyncReadForceCloseFile(Name(3));
    ASSERT_TRUE(DeleteFileOrDirectory(Name(3)));
    LogCapture log;
    // The failure has to come from a fresh open, as the message below confirms; a file still held
    // in the cache would not be opened again.
    EXPECT_EQ(AsyncReadCommand::kFailed, ReadByteNow(Name(3)));
    EXPECT_TRUE(log.Contains("Could not open file " + Name(3) + " for read"));
}

TEST_F(AsyncReadManagerCacheTest, ShutDownClosesTheCachedFiles)
{
    ReadFiles({1, 2, 3});
    // m_Files outlives the manager, so its counts can still be read after the clean-up. Files 1 to
    // 3 gain one close from the cache, while file 4 was written but never read and stays at 1.
    CleanupAsyncReadManager();
    // Writing each file closed it once.
    ExpectCloses({{1, 2}, {2, 2}, {3, 2}, {4, 1}});
}

TEST_F(AsyncReadManagerCacheTest, CloseAllClosesEveryFile)
{
    ReadFiles({1, 2, 3});
    AsyncReadCommand closeAll;
    // Only the operation is set, as no file or buffer is involved. The command takes the same
    // request and wait path as a read.
    closeAll.operation = AsyncReadCommand::kCloseAllFiles;
    AsyncReadRequest(&closeAll);
    AsyncReadWaitDone(&closeAll);
    EXPECT_EQ(AsyncReadCommand::kCompleted, closeAll.GetStatus());
    ReadFiles({1, 2, 3});
    // Every file needed a second open, so none was left in the cache.
    ExpectOpens({{1, 2}, {2, 2}, {3, 2}});
}
}
