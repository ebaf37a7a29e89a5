/*
 * Checks how a container's queued events and header text go to disk and come back, with real files
 * in a fresh temporary folder per test. The fixture fixes the clock and the folder counter first,
 * so data ids and folder names can be worked out by hand. Most tests add events, archive them,
 * then compare the raw bytes of "e" and "s" or restore them into a second container. Clock source
 * and counter are static and shared between containers, so SetUp sets both again and TearDown
 * takes the clock source out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/DirirIzoVovavora/Session/SessionContainer.h"
#include "Runtime/DirirIzoVovavora/Session/Tests/FailingLocalFiles.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

namespace
{
// Unix seconds for the containers. No test changes it, so ids taken within one test differ only in
// their counter part.
uint32_t gFakeNow = 1700000000;
uint32_t FakeNow() { return gFakeNow; }

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so an
// empty result does not prove that the file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder must exist already: a stream that fails to open writes nothing and reports nothing.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SessionContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/derud-session-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        SessionContainer::SetUnixTimeSource(&FakeNow);
        // The first sequence number taken in a test is 0, which the expected data ids below rely
        // on.
        SessionContainer::SetFolderCounterForTests(0);
        m_Container.SetArchiveRoot(m_Root);
        m_Container.SetIndex(2);
    }
    void TearDown() override
    {
        m_Container.ResetData();
        // The source is static and would otherwise stay installed after this test.
        SessionContainer::SetUnixTimeSource(nullptr);
        // Entries can be removed only while the owner may write to and search the folder.
        chmod(m_Root.c_str(), 0700);
        DeleteFileOrDirectory(m_Root);
    }

    // Create hands over one reference and the queue takes its own, so after the Release here the
    // queue alone keeps the event alive.
    void Add(const std::string& text, uint32_t flags)
    {
        CloudEventInfo* event = CloudEventInfo::Create(text, flags);
        m_Container.AddEvent(event);
        event->Release();
    }

    // Turns the queue into flag and text pairs in queue order, so one == compares count, order,
    // flags and texts.
    std::vector<std::pair<uint32_t, std::string>> Events(const SessionContainer& c) const
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (size_t i = 0; i < c.GetEventQueue().GetSize(); ++i)
            out.emplace_back(c.GetEventQueue().GetEvent(i)->GetFlags(), c.GetEventQueue().GetEvent(i)->GetText());
        return out;
    }

    std::string m_Root;
    SessionContainer m_Container;
    char m_Buffer[2048];
};

TEST_F(SessionContainerTest, ArchiveWritesFormatAndRestoresSameEvents)
{
    m_Container.GetSessionHeader().SetText("{\"s\":1}");
    Add("{\"a\":0}", 0);
    Add("{\"b\":3}", 3);
    Add("{\"c\":7}", 7);
    ASSERT_TRUE(m_Container.Archive());
    EXPECT_FALSE(m_Container.m_Dirty);

    // Seconds times 100000 plus the folder sequence, here 0: 170000000000000. The product does not
    // fit in 32 bits, hence the ull.
    uint64_t dataId = 1700000000ull * 100000;
    EXPECT_EQ(m_Container.GetDataId(), dataId);
    // Hash128 reads these as seeds and writes the hash over them, so both need their values before
    // the call. The folder name uses only the low 32 bits of the first, padded to eight hex
    // digits.
    uint64_t h1 = 0x12345678, h2 = 0x12345678;
    SpookyHash::Hash128("{\"s\":1}", 7, &h1, &h2);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%llu.%08x", (unsigned long long)dataId, (unsigned)(uint32_t)h1);
    EXPECT_EQ(m_Container.GetFolderName(), expected);

    std::string folder = m_Root + "/" + expected;
    // Flags 0 are written without a prefix; other flags stand in parentheses before the text. Each
    // event ends with one line end.
    EXPECT_EQ(ReadAll(folder + "/e"), "{\"a\":0}\n(3){\"b\":3}\n(7){\"c\":7}\n");
    EXPECT_EQ(ReadAll(folder + "/s"), "{\"s\":1}");

    SessionContainer restored;
    restored.SetArchiveRoot(m_Root);
    ASSERT_TRUE(restored.Restore(expected, m_Buffer, sizeof(m_Buffer)));
    EXPECT_EQ(Events(restored), Events(m_Container));
    EXPECT_EQ(restored.GetSessionHeader().GetText(), "{\"s\":1}");
    // The id is still 0 after a restore, so the name expected below has to come from the restored
    // folder and not from a new id.
    EXPECT_EQ(restored.GetDataId(), 0u);
    // Archived again, a restored container keeps its folder.
    restored.m_Dirty = true;
    ASSERT_TRUE(restored.Archive());
    EXPECT_EQ(restored.GetFolderName(), expected);
    restored.ResetData();
}

// Written bare, "(7)x" would come back as flags 7 with text "x". As "(0)(7)x" the first prefix
// gives flags 0 and the rest stays text. "(x)y" has no number and 99999999999 does not fit in 32
// bits, so both can go out bare.
TEST_F(SessionContainerTest, FlaglessTextThatLooksLikeAPrefixRoundTrips)
{
    Add("(7)x", 0);
    Add("(x)y", 0);
    Add("(99999999999)z", 0);
    Add("(+3)a\\nb", 0);  // begins like an escaped line: its backslash pair must stay
    ASSERT_TRUE(m_Container.Archive());
    std::string folder = m_Root + "/" + m_Container.GetFolderName();
    // Only the texts that would read back as flags get the explicit zero.
    EXPECT_EQ(ReadAll(folder + "/e"), "(0)(7)x\n(x)y\n(99999999999)z\n(0)(+3)a\\nb\n");
    SessionContainer restored;
    restored.SetArchiveRoot(m_Root);
    ASSERT_TRUE(restored.Restore(m_Container.GetFolderName(), m_Buffer, sizeof(m_Buffer)));
    EXPECT_EQ(Events(restored), Events(m_Container));
    restored.ResetData();
}

// An event must fill exactly one line of the file, so a text with line ends is escaped and marked
// by a plus sign before its flags: "a", line end, "b" becomes (+0)a\nb with a backslash and an n.
// A text that merely contains a backslash and an n has no mark and is not decoded.
TEST_F(SessionContainerTest, TextsWithLineEndsComeBackAsOneEventEach)
{
    // Pretty-printed JSON from a script, with backslashes beside the line ends.
    Add("a\nb", 0);
    // The text has two backslashes before the d and two before the n. Each is doubled in the file,
    // so four stand there, and the reader can tell a backslash followed by an n from an escaped
    // line end.
    Add("{\n  \"p\": \"c:\\\\d\\\\n\"\n}\n", 3);
    Add("\\n", 0);
    Add("\n", 0);
    Add("plain \\n", 0);
    ASSERT_TRUE(m_Container.Archive());
    std::string folder = m_Root + "/" + m_Container.GetFolderName();
    // Texts without line ends keep the bytes they always had.
    EXPECT_EQ(ReadAll(folder + "/e"),
              "(+0)a\\nb\n(+3){\\n  \"p\": \"c:\\\\\\\\d\\\\\\\\n\"\\n}\\n\n\\n\n(+0)\\n\nplain \\n\n");
    for (size_t size : {1u, 3u, 2048u})
    {
        // With one or three bytes per read, prefixes and escape pairs are split between pieces, so
        // parsing has to carry its state from one piece to the next.
        std::vector<char> buffer(size);
        SessionContainer restored;
        restored.SetArchiveRoot(m_Root);
        ASSERT_TRUE(restored.Restore(m_Container.GetFolderName(), buffer.data(), size));
        EXPECT_EQ(Events(restored), Events(m_Container)) << size;
        restored.ResetData();
    }
}

// Each case gives a line of the file, then the flags and text it must yield. Space and sign before
// the number are accepted, and what stands between number and closing parenthesis is skipped:
// "(5abc)q" gives 5 and "q". Where no valid number or no closing parenthesis is found, the whole
// line stays text with flags 0. Negative numbers count as invalid, but "-0" is read as 0.
TEST_F(SessionContainerTest, RestoreParsesPrefixesLikeOlderFiles)
{
    struct Case { const char* line; uint32_t flags; const char* text; };
    const Case cases[] = {
        {"(12)", 12, ""},
        {"(7)x", 7, "x"},
        {"( +5)y", 5, "y"},
        {"(5abc)q", 5, "q"},            // the number needs no closing parenthesis right after it
        {"(4294967295)m", 4294967295u, "m"},
        {"(4294967296)m", 0, "(4294967296)m"},  // past 32 bits: plain text
        {"(-1)n", 0, "(-1)n"},
        {"(-0)n", 0, "n"},
        {"(abc)t", 0, "(abc)t"},
        {"(7 no close", 0, "(7 no close"},
        {"()", 0, "()"},
        {"x(1)", 0, "x(1)"},
        {"\xff\xfe(\x80", 0, "\xff\xfe(\x80"},
    };
    std::string bytes;
    for (const Case& c : cases)
        bytes += std::string(c.line) + "\n";
    // Adds two empty lines and a last line with no line end. None of them may become an event,
    // while "(12)" above does become one with an empty text.
    bytes += "\n\ntrailing without end";
    ASSERT_TRUE(CreateDirectory(m_Root + "/f"));
    WriteAll(m_Root + "/f/e", bytes);

    ASSERT_TRUE(m_Container.Restore("f", m_Buffer, sizeof(m_Buffer)));
    std::vector<std::pair<uint32_t, std::string>> expected;
    for (const Case& c : cases)
        expected.emplace_back(c.flags, c.text);
    EXPECT_EQ(Events(m_Container), expected);
    // No "s" file was written: the events alone are enough for the restore to succeed.
    EXPECT_TRUE(m_Container.GetSessionHeader().IsEmpty());
}

TEST_F(SessionContainerTest, LongLinesCrossBufferPiecesForEverySize)
{
    // The fixed seed gives the same letters on each run.
    std::mt19937 random(7);
    std::string bytes;
    std::vector<std::string> lines;
    // The lengths around 2048 put line ends just before, on and after the edge of a usual piece.
    // The empty line is written too but must yield no event, so it is left out of the expected
    // lines.
    for (size_t length : {5000u, 1u, 2047u, 2048u, 2049u, 0u, 300u})
    {
        std::string line(length, 'a');
        for (char& c : line)
            c = static_cast<char>('a' + random() % 26);
        if (!line.empty())
            lines.push_back(line);
        bytes += line + "\n";
    }
    ASSERT_TRUE(CreateDirectory(m_Root + "/f"));
    WriteAll(m_Root + "/f/e", bytes);
    for (size_t size : {1u, 2u, 7u, 2048u, 65536u})
    {
        // The file has 11452 bytes, so the largest buffer can hold it whole, while a buffer of one
        // byte splits it everywhere.
        std::vector<char> buffer(size);
        ASSERT_TRUE(m_Container.Restore("f", buffer.data(), size)) << size;
        // The same container is restored for each size, so this also requires Restore to replace
        // the queued events rather than add to them.
        ASSERT_EQ(m_Container.GetEventQueue().GetSize(), lines.size()) << size;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(m_Container.GetEventQueue().GetEvent(i)->GetText(), lines[i]) << size << " " << i;
    }
}

TEST_F(SessionContainerTest, RestoreFailsCleanlyOnMissingOrEmptyData)
{
    EXPECT_FALSE(m_Container.Restore("missing", m_Buffer, sizeof(m_Buffer)));
    ASSERT_TRUE(CreateDirectory(m_Root + "/empty"));
    WriteAll(m_Root + "/empty/e", "");
    WriteAll(m_Root + "/empty/s", "");
    // Both files exist here but hold nothing, which counts as a failed restore just like a missing
    // folder.
    EXPECT_FALSE(m_Container.Restore("empty", m_Buffer, sizeof(m_Buffer)));
    // Only a header still restores.
    WriteAll(m_Root + "/empty/s", "{}");
    EXPECT_TRUE(m_Container.Restore("empty", m_Buffer, sizeof(m_Buffer)));
    // No buffer: the events file is not read.
    WriteAll(m_Root + "/empty/e", "a\n");
    SessionEventQueue queue;
    EXPECT_FALSE(queue.RestoreFromFile(m_Root + "/empty/e", nullptr, 10));
    EXPECT_FALSE(queue.RestoreFromFile(m_Root + "/empty/e", m_Buffer, 0));
    EXPECT_TRUE(queue.RestoreFromFile(m_Root + "/empty/e", m_Buffer, 1));
    EXPECT_EQ(queue.GetSize(), 1u);
}

// A restore is all or nothing. If some events were kept after a failed read, the rest would be
// missing without a sign, so the queue and the header must both end empty and readFailed must tell
// this case from a folder with nothing in it.
TEST_F(SessionContainerTest, EventsThatCannotAllBeReadRestoreNothing)
{
    m_Container.GetSessionHeader().SetText("{\"s\":1}");
    std::vector<std::pair<uint32_t, std::string>> all;
    for (int i = 0; i < 600; ++i)
    {
        std::string text = "{\"n\":" + std::to_string(i) + "}";
        Add(text, 0);
        all.emplace_back(0u, text);
    }
    ASSERT_TRUE(m_Container.Archive());
    std::string name = m_Container.GetFolderName();
    std::string folder = m_Root + "/" + name;
    // The 600 lines take 5890 bytes (10 of 8, 90 of 9 and 500 of 10), so the limits 0, 2048 and
    // 4101 used below all fall inside the file.
    ASSERT_GT(ReadAll(folder + "/e").size(), 2 * sizeof(m_Buffer));

    // Unreadable from the first byte, and failing after the first and second pieces.
    for (uint64_t limit : {uint64_t{0}, uint64_t{sizeof(m_Buffer)}, uint64_t{2 * sizeof(m_Buffer) + 5}})
    {
        SessionContainer restored;
        restored.SetArchiveRoot(m_Root);
        bool readFailed = false;
        {
            // Mounted for this block only. Its destructor unmounts it, so the second Restore below
            // can read the whole file.
            ShortReadFiles failing(folder, limit);
            EXPECT_FALSE(restored.Restore(name, m_Buffer, sizeof(m_Buffer), &readFailed)) << limit;
        }
        EXPECT_TRUE(readFailed) << limit;
        // With a limit of 2048 the first piece already holds many whole events, and they must be
        // dropped again.
        EXPECT_EQ(restored.GetEventQueue().GetSize(), 0u) << limit;
        EXPECT_TRUE(restored.GetSessionHeader().IsEmpty()) << limit;

        // The files are untouched: once reads work again every event comes back.
        ASSERT_TRUE(restored.Restore(name, m_Buffer, sizeof(m_Buffer), &readFailed)) << limit;
        // The flag was still true from the failed attempt, so a successful Restore has to set it
        // back.
        EXPECT_FALSE(readFailed);
        EXPECT_EQ(Events(restored), all);
        EXPECT_EQ(restored.GetSessionHeader().GetText(), "{\"s\":1}");
        restored.ResetData();
    }

    // A header that cannot be read fails the restore as well: the events alone would go out
    // without it.
    m_Container.GetSessionHeader().SetText("{\"h\":\"" + std::string(20000, 'h') + "\"}");
    // SetText changes only the header object and cannot reach the container's flag, so the test
    // marks the change itself.
    m_Container.m_Dirty = true;
    ASSERT_TRUE(m_Container.Archive());
    ASSERT_GT(ReadAll(folder + "/s").size(), ReadAll(folder + "/e").size());
    {
        SessionContainer restored;
        restored.SetArchiveRoot(m_Root);
        bool readFailed = false;
        {
            // The limit is the length of "e", 5890 bytes. All bytes of the events can be read, but
            // the header file of 20008 bytes is cut off.
            ShortReadFiles failing(folder, ReadAll(folder + "/e").size());
            EXPECT_FALSE(restored.Restore(name, m_Buffer, sizeof(m_Buffer), &readFailed));
        }
        EXPECT_TRUE(readFailed);
        EXPECT_EQ(restored.GetEventQueue().GetSize(), 0u);
        EXPECT_TRUE(restored.GetSessionHeader().IsEmpty());
        restored.ResetData();
    }

    // A missing events file is no read failure: the header alone still restores.
    ASSERT_TRUE(DeleteFileOrDirectory(folder + "/e"));
    // Starts as true so that the check below proves the call cleared it.
    bool readFailed = true;
    SessionContainer headerOnly;
    headerOnly.SetArchiveRoot(m_Root);
    EXPECT_TRUE(headerOnly.Restore(name, m_Buffer, sizeof(m_Buffer), &readFailed));
    EXPECT_FALSE(readFailed);
    headerOnly.ResetData();
}

TEST_F(SessionContainerTest, RestoreSurvivesRandomAndTruncatedFiles)
{
    // The seed is fixed, so the round number printed on a failure is enough to find the same bytes
    // again.
    std::mt19937 random(11);
    ASSERT_TRUE(CreateDirectory(m_Root + "/f"));
    const std::string sample = "(3){\"a\":1}\n(12)\n(4294967296)x\n( -0)y\n\xc3(\n";
    for (int round = 0; round < 200; ++round)
    {
        // Cuts the sample anywhere from nothing to its full length, often in the middle of a
        // prefix.
        std::string bytes = sample.substr(0, random() % (sample.size() + 1));
        // Up to 39 more bytes follow. About a quarter of them are drawn from parentheses and line
        // ends, since plain random bytes would seldom form a prefix or finish a line.
        for (int i = random() % 40; i > 0; --i)
            bytes += static_cast<char>(random() % 4 == 0 ? "()\n"[random() % 3] : random() % 256);
        WriteAll(m_Root + "/f/e", bytes);
        // Streaming through a small buffer sees the same events as one read of the whole file.
        char small[3];
        SessionContainer whole;
        whole.SetArchiveRoot(m_Root);
        // One byte more than the file, so the buffer has a size even when the file is empty.
        std::vector<char> big(bytes.size() + 1);
        bool a = m_Container.Restore("f", small, sizeof(small));
        bool b = whole.Restore("f", big.data(), big.size());
        // The results must agree as well: a round without a single whole event has to fail for
        // both buffer sizes.
        ASSERT_EQ(a, b);
        ASSERT_EQ(Events(m_Container), Events(whole)) << round;
        whole.ResetData();
    }
}

// Both containers have an id once they hold an event, before any archive. The first takes sequence
// 0 and the second 1, so with the same clock their ids differ by one.
TEST_F(SessionContainerTest, DataIdsTakeTheCounterAndWrap)
{
    SessionContainer other;
    other.SetArchiveRoot(m_Root);
    Add("a", 0);
    CloudEventInfo* event = CloudEventInfo::Create("b", 0);
    other.AddEvent(event);
    event->Release();
    EXPECT_EQ(other.GetDataId() - m_Container.GetDataId(), 1u);
    EXPECT_EQ(m_Container.GetFolderSequence(), 0u);
    other.ResetData();

    // The counter has 16 bits of range: after 65535 it starts again at 0.
    SessionContainer::SetFolderCounterForTests(65535);
    EXPECT_EQ(SessionContainer::TakeFolderSequence(), 65535u);
    EXPECT_EQ(SessionContainer::TakeFolderSequence(), 0u);
    // The seconds fill the upper 32 bits and the container index, 2 from SetUp, sits in the low
    // bits. The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(m_Container.GetTimerIdentity(), (uint64_t(1700000000) << 32) | 2);
    EXPECT_EQ(SessionContainer::GetIndexFromDataId(m_Container.GetTimerIdentity()), 2u);
}

// Header and event texts go into the block as they are, without quotes, so they have to be JSON
// themselves. The returned count includes empty events, although they leave no item in the array,
// and so it can be given to PurgeEvents as it stands.
TEST_F(SessionContainerTest, JsonBlocks)
{
    m_Container.GetSessionHeader().SetText("H");
    Add("a", 0);
    Add("", 0);
    Add("b", 0);
    std::string block = "untouched";
    // With a maximum of 0 nothing is built and the caller's string keeps its content.
    EXPECT_EQ(m_Container.GetJsonDataBlock(0, "header", "events", block), 0u);
    EXPECT_EQ(block, "untouched");
    EXPECT_EQ(m_Container.GetJsonDataBlock(10, "header", "events", block), 3u);
    EXPECT_EQ(block, "{\"header\":H,\"events\":[a,b]}");
    // Two events are used up, "a" and the empty one, but only "a" shows in the block.
    EXPECT_EQ(m_Container.GetJsonDataBlock(2, "header", "events", block), 2u);
    EXPECT_EQ(block, "{\"header\":H,\"events\":[a]}");

    m_Container.GetSessionHeader().Reset();
    m_Container.GetJsonDataBlock(3, "header", "events", block);
    // An empty header drops its whole key, as a key without a value would not be valid JSON.
    EXPECT_EQ(block, "{\"events\":[a,b]}");

    // Takes away "a" and the empty event, the two counted above, and leaves "b".
    m_Container.PurgeEvents(2);
    EXPECT_TRUE(m_Container.m_Dirty);
    ASSERT_EQ(m_Container.GetEventQueue().GetSize(), 1u);
    EXPECT_EQ(m_Container.GetEventQueue().GetEvent(0)->GetText(), "b");
}

TEST_F(SessionContainerTest, DeleteErrorBlockIsExactAndEscapesPaths)
{
    m_Container.GetSessionHeader().SetText("H");
    Add("a", 0);
    ASSERT_TRUE(m_Container.Archive());
    std::string block;
    // Counts the one error event that the block describes; the queued "a" does not appear in it.
    EXPECT_EQ(m_Container.GetDeleteErrorJsonDataBlock("header", "events", block), 1u);
    EXPECT_EQ(block, "{\"header\":H,\"events\":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"" +
                         m_Root + "\",\"folder\":\"" + m_Container.GetFolderName() +
                         "\",\"files\":[{\"name\":\"e\",\"result\":0,\"locked\":0},{\"name\":\"s\",\"result\":0,\"locked\":0}]}}}");

    SessionContainer quoted;
    quoted.SetArchiveRoot("/a\"b\\c\n");
    quoted.GetDeleteErrorJsonDataBlock("header", "events", block);
    // The quote, the backslash and the line end of the path must each appear as a JSON escape.
    EXPECT_NE(block.find("\"path\":\"/a\\\"b\\\\c\\n\""), std::string::npos) << block;
    // A search with rfind from position 0 can match only at the start, so this checks that no
    // header key comes first.
    EXPECT_EQ(block.rfind("{\"events\":", 0), 0u);
}

TEST_F(SessionContainerTest, DispatchedMarkerAndDelete)
{
    Add("a", 0);
    ASSERT_TRUE(m_Container.Archive());
    std::string name = m_Container.GetFolderName();
    EXPECT_FALSE(m_Container.IsDispatched(name));
    EXPECT_TRUE(m_Container.MarkAsDispatched(name));
    EXPECT_TRUE(m_Container.IsDispatched(name));
    EXPECT_TRUE(m_Container.DeleteArchive(name));
    // The marker must not keep the folder alive: the delete takes it away too.
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + name));
    EXPECT_TRUE(m_Container.DeleteArchive(name));  // already gone counts as deleted
}

TEST_F(SessionContainerTest, UndeletableFolderIsReportedAndEmptied)
{
    Add("a", 0);
    ASSERT_TRUE(m_Container.Archive());
    std::string name = m_Container.GetFolderName();
    std::string folder = m_Root + "/" + name;
    // A folder whose entries cannot be removed. Taking its write permission away does not stop
    // root, which every run here is, so the file system refuses the deletes instead.
    UndeletableFiles undeletable(folder);
    // When the delete is refused, the events file is overwritten with a lone line end, so the same
    // events cannot be restored a second time.
    EXPECT_FALSE(m_Container.DeleteArchive(name));
    undeletable.Release();
    const SessionContainer::DeleteReport& report = m_Container.GetDeleteReport();
    EXPECT_FALSE(report.eventsDeleted);
    EXPECT_FALSE(report.headerDeleted);
    EXPECT_EQ(ReadAll(folder + "/e"), "\n");  // a later restore finds no events
}

TEST_F(SessionContainerTest, ArchiveFailsWhenTheFolderCannotBeMade)
{
    m_Container.SetArchiveRoot(m_Root + "/no/such/parent");
    Add("a", 0);
    EXPECT_FALSE(m_Container.Archive());
    // The flag stays set because nothing was written, so the events still count as unsaved.
    EXPECT_TRUE(m_Container.m_Dirty);
}

// The new content is first written beside the old as "e.tmp" and "s.tmp". Folders with those names
// make that step fail, and the old pair must then survive together, not one new file next to one
// old.
TEST_F(SessionContainerTest, RewriteThatCannotFinishKeepsTheLastWholeFiles)
{
    m_Container.GetSessionHeader().SetText("H1");
    Add("first", 0);
    Add("second", 3);
    ASSERT_TRUE(m_Container.Archive());
    const std::string folder = m_Root + "/" + m_Container.GetFolderName();
    EXPECT_FALSE(IsPathCreated(folder + "/e.tmp"));  // nothing is left beside the files
    EXPECT_FALSE(IsPathCreated(folder + "/s.tmp"));

    // Something in the way of the files written beside them: the rewrite fails as a whole.
    ASSERT_EQ(mkdir((folder + "/e.tmp").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/s.tmp").c_str(), 0700), 0);
    m_Container.PurgeEvents(1);
    m_Container.GetSessionHeader().SetText("H2");
    EXPECT_FALSE(m_Container.Archive());
    EXPECT_TRUE(m_Container.m_Dirty);
    // Still the bytes of the first archive, although the container now holds only "second" and
    // "H2".
    EXPECT_EQ(ReadAll(folder + "/e"), "first\n(3)second\n");
    EXPECT_EQ(ReadAll(folder + "/s"), "H1");

    // Once the way is clear the next write replaces both.
    DeleteFileOrDirectory(folder + "/s.tmp");
    DeleteFileOrDirectory(folder + "/e.tmp");
    ASSERT_TRUE(m_Container.Archive());
    EXPECT_EQ(ReadAll(folder + "/e"), "(3)second\n");
    EXPECT_EQ(ReadAll(folder + "/s"), "H2");
}

TEST(CloudEventInfoTest, LastReleaseFreesAndQueuesHoldReferences)
{
    CloudEventInfo* event = CloudEventInfo::Create("x", 0);
    {
        SessionEventQueue queue;
        queue.AddEvent(event);
        // One reference belongs to Create's caller and one to the queue. The queue gives its own
        // back when it is destroyed at the end of the block.
        EXPECT_EQ(event->GetRefCount(), 2);
    }
    EXPECT_EQ(event->GetRefCount(), 1);
    // Drops the last reference and frees the event, so it must not be touched after this.
    event->Release();
}
}
