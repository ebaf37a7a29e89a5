// The preferences file store: each kind across processes, the format against a hand-made file,
// damaged files kept aside, and a writer killed mid-way leaving a whole file.

#include "Host/UserDefaults/UserDefaults.h"
#include "Host/UserDefaults/UserDefaultsFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "Host/Log/Tests/ScopedHostLogCapture.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/UserDefaults/Tests/TempFolder.h"

namespace
{
// zlib's CRC-32, the standard one the file's checksum is.
uint32_t Crc32(const void* data, size_t size)
{
    return (uint32_t)crc32(0L, static_cast<const Bytef*>(data), (uInt)size);
}

// Gives each test a fresh folder. Only the top folder is made here: the two levels above the file
// in m_Path do not exist until a store's Sync or WriteFile makes them, so a first Sync also has to
// create folders.
class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = MakeTempFolder("derud-prefs-");
        // Checked before m_Path is built: an empty folder name would give "/config/zoriv3o/prefs",
        // a path at the root of the disk.
        ASSERT_FALSE(m_Folder.empty());
        m_Path = m_Folder + "/config/zoriv3o/prefs";
    }
    void TearDown() override { RemoveFolder(m_Folder); }

    std::vector<char> ReadFile(const std::string& path) const
    {
        // A file that cannot be opened reads as no bytes, the same as an empty one, so tests that
        // care about the difference also call Exists.
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::string& path, const std::vector<char>& bytes) const
    {
        // Makes this one folder whatever `path` is, so `path` has to lie in it or in a folder that
        // already exists.
        std::filesystem::create_directories(m_Folder + "/config/zoriv3o");
        std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    }
    bool Exists(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    std::string m_Folder;
    std::string m_Path;
};

// Runs `check` in a child process and returns its exit code (0: every expectation held).
template <class Check>
int InChildProcess(Check check)
{
    // The child gets a copy of the test's memory, so `check` can use its captures, but what it
    // changes there is lost to the parent. It leaves by _exit, which skips the exit handlers and
    // static destructors inherited from the test program.
    const pid_t child = fork();
    if (child == 0)
        _exit(check() ? 0 : 1);
    int status = 0;
    // WNOHANG keeps the poll from blocking, so a child that hangs ends in a failure and not in a
    // stuck suite.
    if (!hosttest::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }))
    {
        kill(child, SIGKILL);
        // Reaps the killed child, which would otherwise stay behind as a zombie.
        waitpid(child, nullptr, 0);
        ADD_FAILURE() << "the child process did not end";
        return 128;
    }
    // A child ended by a signal has no exit status; 128 stands for it and cannot be mistaken for
    // the 0 or 1 that `check` gives.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST_F(UserDefaultsTest, EachKindIsReadBackByASecondProcess)
{
    {
        UserDefaultsStore store(m_Path);
        store.SetInt("int", -123456789);
        store.SetFloat("float", 0.1f);
        // The length is passed because the text holds a zero byte: c, a, f, two bytes of UTF-8,
        // the zero and z make 7, where a plain C string would stop after 5.
        store.SetString("string", std::string("caf\xc3\xa9\0z", 7));
        store.SetString("empty", "");
        store.SetInt("", 7);
        ASSERT_TRUE(store.Sync());
    }
    const int code = InChildProcess([this] {
        UserDefaultsStore store(m_Path);
        int32_t i = 0;
        float f = 0.0f;
        std::string s, e;
        int32_t blank = 0;
        // The float is compared exactly, since its bits are stored and not a decimal text. The
        // count of 5 includes the entry whose key is empty and shows that nothing extra was
        // written.
        return store.TryGetInt("int", i) && i == -123456789 && store.TryGetFloat("float", f) && f == 0.1f &&
               store.TryGetString("string", s) && s == std::string("caf\xc3\xa9\0z", 7) && store.TryGetString("empty", e) &&
               e.empty() && store.TryGetInt("", blank) && blank == 7 && store.GetEntries().size() == 5;
    });
    EXPECT_EQ(0, code);
}

TEST_F(UserDefaultsTest, TypedReadOfAnotherKindGivesNothing)
{
    UserDefaultsStore store(m_Path);
    // Text that looks like a number is still a string: "12" is not converted for TryGetInt, and a
    // refused read leaves the caller's variable as it was.
    store.SetString("key", "12");
    int32_t i = 5;
    float f = 5.0f;
    EXPECT_FALSE(store.TryGetInt("key", i));
    EXPECT_FALSE(store.TryGetFloat("key", f));
    EXPECT_EQ(5, i);
    // Setting a key with another kind replaces the entry, so from here the string read is the one
    // refused.
    store.SetInt("key", 3);
    std::string s = "kept";
    EXPECT_FALSE(store.TryGetString("key", s));
    EXPECT_EQ("kept", s);
    EXPECT_TRUE(store.TryGetInt("key", i));
    EXPECT_EQ(3, i);
}

TEST_F(UserDefaultsTest, SyncWritesOnlyWhenChanged)
{
    UserDefaultsStore store(m_Path);
    EXPECT_TRUE(store.Sync());
    EXPECT_FALSE(Exists(m_Path)) << "nothing to write, no file made";
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_TRUE(Exists(m_Path));
    EXPECT_FALSE(Exists(m_Path + ".tmp"));
    // With the file removed behind the store's back, a write would show as the file coming back.
    unlink(m_Path.c_str());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_FALSE(Exists(m_Path)) << "storing the same value is no change";
    store.DeleteAll();
    EXPECT_TRUE(store.Sync());
    UserDefaultsStore reloaded(m_Path);
    EXPECT_TRUE(reloaded.GetEntries().empty());
}

// The folder is made on the first write, and made again when it went away between two.
TEST_F(UserDefaultsTest, AFolderRemovedBetweenSyncsIsMadeAgain)
{
    UserDefaultsStore store(m_Path);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Sync());
    ASSERT_TRUE(RemoveFolder(m_Folder + "/config"));
    // The value has to differ from the first one; storing 1 again would be no change and Sync
    // would write nothing.
    store.SetInt("a", 2);
    EXPECT_TRUE(store.Sync());
    UserDefaultsStore reloaded(m_Path);
    EXPECT_EQ(1u, reloaded.GetEntries().size());
    EXPECT_EQ(2, reloaded.GetEntries().at("a").intValue);
}

// The format as written down, built by hand: one entry of each kind in key order.
TEST_F(UserDefaultsTest, FileMatchesTheFormatByteForByte)
{
    UserDefaultsEntries entries;
    entries["a"].kind = UserDefaultsValue::kInt;
    entries["a"].intValue = 0x01020304;
    entries["b"].kind = UserDefaultsValue::kFloat;
    entries["b"].floatValue = 1.0f;
    entries["c"].kind = UserDefaultsValue::kString;
    entries["c"].stringValue = "xy";
    // Header: four magic bytes, version 1, count 3. Each entry is a kind byte, the key's length
    // and the key, then the value. Numbers are 32 bits, low byte first: 0x01020304 becomes 4, 3,
    // 2, 1, and 1.0f, whose bits are 0x3f800000, becomes 00 00 80 3f. A string value has its own
    // length in front.
    std::vector<unsigned char> expected = {'D', 'R', 'P', 'P', 1, 0, 0, 0, 3, 0, 0, 0,
                                           'i', 1, 0, 0, 0, 'a', 4, 3, 2, 1,
                                           'f', 1, 0, 0, 0, 'b', 0x00, 0x00, 0x80, 0x3f,
                                           's', 1, 0, 0, 0, 'c', 2, 0, 0, 0, 'x', 'y'};
    // The checksum covers everything before it, header included, and is appended low byte first
    // like the other numbers.
    const uint32_t crc = Crc32(expected.data(), expected.size());
    for (int i = 0; i < 4; ++i)
        expected.push_back((unsigned char)(crc >> (8 * i)));
    const std::vector<char> encoded = userdefaults::EncodePreferences(entries);
    EXPECT_EQ(std::vector<char>(expected.begin(), expected.end()), encoded);

    UserDefaultsEntries decoded;
    std::string reason;
    ASSERT_TRUE(userdefaults::DecodePreferences(encoded.data(), encoded.size(), decoded, reason)) << reason;
    EXPECT_EQ(entries, decoded);
}

// The format appended a byte at a time, as the header describes it: the encoder, which writes
// into a buffer measured first, must give these bytes for every table.
std::vector<char> ReferenceEncoding(const UserDefaultsEntries& entries)
{
    std::vector<char> out = {'D', 'R', 'P', 'P'};
    auto u32 = [&out](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back((char)(value >> (8 * i)));
    };
    // Text is its byte count and then the raw bytes with no terminator, so empty text and embedded
    // zeros need no special case.
    auto bytes = [&](const std::string& text) {
        u32((uint32_t)text.size());
        out.insert(out.end(), text.begin(), text.end());
    };
    u32(1);
    u32((uint32_t)entries.size());
    for (const auto& entry : entries)
    {
        out.push_back((char)entry.second.kind);
        bytes(entry.first);
        if (entry.second.kind == UserDefaultsValue::kInt)
            u32((uint32_t)entry.second.intValue);
        else if (entry.second.kind == UserDefaultsValue::kFloat)
        {
            uint32_t bits;
            // Copies the bit pattern; a numeric cast would turn 0.5f into 0.
            std::memcpy(&bits, &entry.second.floatValue, 4);
            u32(bits);
        }
        else
            bytes(entry.second.stringValue);
    }
    // The checksum is computed as the argument, before u32 appends anything, so it does not cover
    // itself.
    u32(Crc32(out.data(), out.size()));
    return out;
}

TEST_F(UserDefaultsTest, EveryTableEncodesAsTheFormatSays)
{
    // Table 0 stays empty: its encoding is the 12-byte header and the 4-byte checksum alone.
    std::vector<UserDefaultsEntries> tables(5);
    tables[1][""].stringValue = "";
    tables[2]["negative"].kind = UserDefaultsValue::kInt;
    tables[2]["negative"].intValue = -2;
    tables[2]["nan"].kind = UserDefaultsValue::kFloat;
    // A NaN with extra payload bits, which must come out unchanged. It is copied in as bits
    // because NaN has no ordinary literal that carries a payload.
    const uint32_t nanBits = 0x7fc01234u;
    std::memcpy(&tables[2]["nan"].floatValue, &nanBits, 4);
    tables[3]["long"].stringValue = std::string(70000, 'z');
    tables[3]["utf-8 \xc3\xa9"].stringValue = std::string("\0\xff", 2);
    for (int i = 0; i < 1000; ++i)
    {
        UserDefaultsValue& value = tables[4]["key" + std::to_string(i)];
        // The kinds rotate: key0 is an int, key1 a float, key2 a string. All three value fields
        // are filled below whatever the kind, so the encoder has to choose the field by kind.
        value.kind = i % 3 == 0 ? UserDefaultsValue::kInt : i % 3 == 1 ? UserDefaultsValue::kFloat : UserDefaultsValue::kString;
        value.intValue = i * 7919;
        value.floatValue = (float)i * 0.5f;
        value.stringValue = "value " + std::to_string(i);
    }
    for (size_t t = 0; t < tables.size(); ++t)
    {
        const std::vector<char> encoded = userdefaults::EncodePreferences(tables[t]);
        EXPECT_EQ(ReferenceEncoding(tables[t]), encoded) << "table " << t;
        UserDefaultsEntries decoded;
        std::string reason;
        ASSERT_TRUE(userdefaults::DecodePreferences(encoded.data(), encoded.size(), decoded, reason)) << reason;
        EXPECT_EQ(tables[t].size(), decoded.size());
    }
}

// A body with a correct checksum, so the reader's own checks are what refuse it.
std::vector<char> WithChecksum(std::vector<char> body)
{
    // Taken before the loop grows the body, so it covers just the bytes passed in.
    const uint32_t crc = Crc32(body.data(), body.size());
    for (int i = 0; i < 4; ++i)
        body.push_back((char)(crc >> (8 * i)));
    return body;
}

std::vector<char> Header(uint32_t version, uint32_t count)
{
    // Makes the 12 bytes before the first entry. Version and count are free, so a case can claim
    // entries that do not follow: Header(1, 1) with nothing after it promises one entry.
    std::vector<char> bytes = {'D', 'R', 'P', 'P'};
    for (uint32_t word : {version, count})
        for (int i = 0; i < 4; ++i)
            bytes.push_back((char)(word >> (8 * i)));
    return bytes;
}

std::vector<char> Concat(std::vector<char> a, const std::vector<char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `bytes` is the whole file as put on disk, `reason` the text the log message must give in
// parentheses.
struct DamagedCase
{
    const char* name;
    std::vector<char> bytes;
    const char* reason;
};

TEST_F(UserDefaultsTest, DamagedFileIsLoggedKeptAsideAndTheStoreStartsEmpty)
{
    UserDefaultsEntries one;
    one["k"].kind = UserDefaultsValue::kInt;
    const std::vector<char> good = userdefaults::EncodePreferences(one);
    std::vector<char> flipped = good;
    // The good file is 26 bytes and offset 12 holds the entry's kind, so 13 is the low byte of the
    // key length, turned from 1 into 33. The expected reason is still the checksum, which
    // therefore has to be checked before the entries are read.
    flipped[13] ^= 0x20;
    // The foreign text is 16 bytes, as long as an empty table, so it gets past the length check
    // and must be refused for its magic bytes before its checksum. The huge lengths test for
    // overflow: the string's 0xfffffff0 added to offset 22 would wrap to 6 in 32 bits and seem to
    // fit. The repeated key is reported by its index, 1 for the second entry.
    const std::vector<DamagedCase> cases = {
        {"empty", {}, "truncated"},
        {"short", {'D', 'R', 'P'}, "truncated"},
        {"truncated", std::vector<char>(good.begin(), good.end() - 3), "bad checksum"},
        {"foreign", {'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n', '=', '1', '?'}, "not a preferences file"},
        {"later version", WithChecksum(Header(2, 0)), "version 2"},
        {"bad checksum", flipped, "bad checksum"},
        {"count past the end", WithChecksum(Header(1, 1)), "entry 0 past the end"},
        {"key length past the end", WithChecksum(Concat(Header(1, 1), {'i', '\xff', '\xff', '\xff', '\xff', 'k'})),
         "entry 0 past the end"},
        {"string length past the end",
         WithChecksum(Concat(Header(1, 1), {'s', 1, 0, 0, 0, 'k', '\xf0', '\xff', '\xff', '\xff', 'x'})), "entry 0 past the end"},
        {"unknown kind", WithChecksum(Concat(Header(1, 1), {'q', 1, 0, 0, 0, 'k', 0, 0, 0, 0})), "entry 0 has kind 0x71"},
        {"repeated key",
         WithChecksum(Concat(Header(1, 2), {'i', 1, 0, 0, 0, 'k', 0, 0, 0, 0, 'i', 1, 0, 0, 0, 'k', 0, 0, 0, 0})), "key 1 repeated"},
        {"bytes after the entries", WithChecksum(Concat(Header(1, 0), {0})), "bytes after the last entry"},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes what the previous case kept aside, so the comparison below can only be met by
        // this case's file.
        unlink((m_Path + ".damaged").c_str());
        WriteFile(m_Path, c.bytes);
        // Starts before the store is made, so messages from loading the file are captured.
        ScopedHostLogCapture log;
        UserDefaultsStore store(m_Path);
        EXPECT_TRUE(store.GetEntries().empty());
        EXPECT_EQ(1u, log.GetLines().size());
        EXPECT_TRUE(log.Contains("PlayerPrefs: " + m_Path + " is damaged (" + c.reason + "); starting empty, kept as " + m_Path +
                                 ".damaged"))
            << log.Text();
        EXPECT_EQ(c.bytes, ReadFile(m_Path + ".damaged")) << "kept as it was";
        EXPECT_FALSE(Exists(m_Path)) << "not left where the next Sync overwrites it";
        // A later save must make a new file at the usual path and leave the kept copy alone.
        store.SetInt("after", 1);
        EXPECT_TRUE(store.Sync());
        EXPECT_EQ(c.bytes, ReadFile(m_Path + ".damaged"));
        UserDefaultsStore reloaded(m_Path);
        EXPECT_EQ(1u, reloaded.GetEntries().size());
    }
}

TEST_F(UserDefaultsTest, MissingFileIsAnEmptyStoreWithoutAMessage)
{
    // A missing file is the normal state of a first run, not damage, so nothing may be logged.
    ScopedHostLogCapture log;
    UserDefaultsStore store(m_Path);
    EXPECT_TRUE(store.GetEntries().empty());
    EXPECT_EQ("", log.Text());
}

TEST_F(UserDefaultsTest, UnwritableFolderFailsTheSyncAndKeepsTheChanges)
{
    // An ordinary file stands where the folder should be, so the folder cannot be made. This fails
    // for root too, whom permission bits would not stop.
    WriteFile(m_Folder + "/blocker", {'x'});
    UserDefaultsStore store(m_Folder + "/blocker/prefs");
    store.SetInt("a", 1);
    ScopedHostLogCapture log;
    EXPECT_FALSE(store.Sync());
    // The store must still count as changed, or a later Sync would skip the write and the value
    // would be lost.
    EXPECT_TRUE(store.IsChanged());
    EXPECT_NE(std::string::npos, log.Text().find("PlayerPrefs: "));
}

// A writer stopped at any moment leaves either the old file or a new one, each whole. The child
// rewrites the file until killed; the parent waits for several completed writes (by the file's
// inode changing) before killing it.
TEST_F(UserDefaultsTest, WriterKilledAtAnyPointLeavesAWholeFile)
{
    {
        // Puts a whole file of over 20,000 bytes in place before the fork, so the parent has an
        // inode to start from and a kill can land in the middle of a write.
        UserDefaultsStore store(m_Path);
        for (int i = 0; i < 200; ++i)
            store.SetString("key" + std::to_string(i), std::string(100, 'a'));
        ASSERT_TRUE(store.Sync());
    }
    const pid_t child = fork();
    if (child == 0)
    {
        // This loop has no exit: the child ends only by the parent's signal and so does not return
        // into the test framework.
        UserDefaultsStore store(m_Path);
        for (int round = 0;; ++round)
        {
            // The number changes every round, which makes each Sync a real write.
            store.SetInt("round", round);
            store.Sync();
        }
    }
    struct stat first;
    ASSERT_EQ(0, stat(m_Path.c_str(), &first));
    int replacements = 0;
    ino_t last = first.st_ino;
    const bool replaced = hosttest::WaitUntil([&] {
        struct stat now;
        // A completed write renames a new file over the old one, which shows as another inode.
        // Replacements between two polls count as one, so the count is a lower bound.
        if (stat(m_Path.c_str(), &now) == 0 && now.st_ino != last)
        {
            last = now.st_ino;
            ++replacements;
        }
        return replacements >= 5;
    });
    // The child is stopped and reaped before the assertion, which returns from the test on failure
    // and would leave it writing.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(replaced) << "the writer replaced the file only " << replacements << " times";

    // Decodes the bytes directly, so a damaged file gives its reason here and is not moved aside
    // by a store.
    const std::vector<char> bytes = ReadFile(m_Path);
    UserDefaultsEntries entries;
    std::string reason;
    EXPECT_TRUE(userdefaults::DecodePreferences(bytes.data(), bytes.size(), entries, reason)) << reason;
    // The 200 strings and "round", which is in every file the child wrote.
    EXPECT_EQ(201u, entries.size());
}

TEST(UserDefaultsPathTest, ConfigFolderFromTheEnvironment)
{
    const char* savedConfig = getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv gave; afterwards the pointer is only
    // compared with null.
    const std::string keepConfig = savedConfig != nullptr ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ("/cfg/zoriv3o/prefs", UserDefaultsStore::DefaultPath());
    // A relative XDG value is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // Keeps HOME when it is set and gives it a value otherwise, so the fallback path below has a
    // base.
    setenv("HOME", getenv("HOME") != nullptr ? getenv("HOME") : "/home/x", 1);
    EXPECT_EQ(std::string(getenv("HOME")) + "/.config/zoriv3o/prefs", UserDefaultsStore::DefaultPath());
    // A variable that was unset is unset again, not left as an empty string, so later tests see
    // the environment as it was.
    if (savedConfig != nullptr)
        setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
}
