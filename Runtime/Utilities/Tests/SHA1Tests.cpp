/*
 * Checks the SHA-1 code in three ways: against known digests, against itself when the input
 * arrives in pieces, and against the system's sha1sum program. The one-call form produces
 * lowercase hex text, while the incremental class fills raw bytes that the test turns into hex
 * before comparing. Lengths cluster around 56 and 64 because SHA-1 works in 64-byte blocks and
 * ends the last one with an 8-byte length.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Runtime/Utilities/SHA1.h"

namespace
{
std::string Hash(const std::string& text)
{
    return GenerateHash(text.data(), text.size());
}

TEST(SHA1, PublishedVectors)
{
    EXPECT_EQ(Hash(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Hash("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // This message has 56 bytes; with the marker byte and the 8-byte length it needs 65, so the
    // padding spills into a second block.
    EXPECT_EQ(Hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Hash(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(SHA1, PiecesGiveTheDigestOfTheWhole)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text.push_back((char)(i * 37 + 11));
    // At 300 bytes the text fills four blocks and leaves 44 bytes over, so these sizes make
    // updates end before, on and after block edges.
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 129u})
    {
        SHA1 sha;
        for (size_t at = 0; at < text.size(); at += piece)
            sha.Update(text.data() + at, std::min(piece, text.size() - at));
        uint8_t digest[SHA1::kDigestSize];
        sha.Finish(digest);
        char hex[41];
        // Each byte writes two digits and a terminator that the next byte overwrites; the last
        // terminator takes the 41st place.
        for (size_t i = 0; i < SHA1::kDigestSize; ++i)
            snprintf(hex + i * 2, 3, "%02x", digest[i]);
        EXPECT_EQ(std::string(hex), Hash(text)) << piece;
    }
}

// Every length around the padding boundaries against Debian's sha1sum.
TEST(SHA1, AgreesWithSha1sum)
{
    // A folder of the test's own: runs of the suite at once must not share the input file.
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/sha1-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs the string's own writable storage.
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    const std::string path = folder + "/input.bin";
    for (size_t length : {0u, 1u, 54u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u, 70000u})
    {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i)
            bytes[i] = (char)((i * 131 + length) & 0xFF);
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing flushes the buffered bytes; the child process must find the complete file.
        fclose(file);
        // Under a hang guard: sha1sum still running after ten minutes is ended with its group.
        FILE* pipe = popen(("timeout -k 10 600 sha1sum '" + path + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof(line), pipe), nullptr);
        pclose(pipe);
        // sha1sum prints the 40 hex digits first and the file name after them, so the rest of the
        // line is cut off.
        EXPECT_EQ(Hash(bytes), std::string(line, 40)) << length;
    }
    remove(path.c_str());
    rmdir(folder.c_str());
}
}
