/*
 * Checks the hardware report from its text fields up to the one time it is posted. The field tests
 * cover escaping, the trimmed graphics version, the hash and the order of the body's pairs. The
 * fixture then drives the process-wide reporter: a report that is due sets a done flag in the
 * preferences, collects its values, and goes out through a sender or, without one, the engine's
 * web requests. What the sender returns is held until Shutdown. Reporter and preferences are
 * shared by the whole process, so each test gets an empty store and leaves no sender, address or
 * request behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Derud/HardwareInfoReporter.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/InMemoryPreferencesStore.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// A report that is due, with values picked for their edge cases: an ampersand in the vendor, the
// driver's text inside the version, and an app id ending in a byte outside ASCII. No project id is
// set, so the body has no such pair unless a test adds one.
HardwareReport Sample()
{
    HardwareReport r;
    r.humanControlling = true;
    r.submitAnalytics = true;
    r.os = "iPhone OS 9.3";
    r.cpu = "x86_64";
    r.gfxName = "llvmpipe";
    r.gfxVendor = "A&B";
    r.gfxDriver = "Mesa 22.3.6";
    r.gfxVersion = "OpenGL ES 3.2 Mesa 22.3.6";
    r.shaderLevel = 35;
    r.hasGfxDevice = true;
    r.gfxApi = 11;
    r.textureBits = 3;
    r.renderTargetBits = 7;
    r.featureBits = 8193;
    r.flags = 1073744969;
    r.cpuCount = 8;
    r.ramMB = 24000;
    r.vramMB = 512;
    r.screenWidth = 1024;
    r.screenHeight = 768;
    r.dpi = 326;
    r.uniqueIdentifier = "6D2C3F1E-0000-4000-8000-000000000001";
    r.appId = "com.example.movie\xc3";
    r.model = "x86_64";
    r.build = "1.6.0";
    return r;
}

// One POST, recorded.
struct SentReport
{
    std::string url, body, contentType;
};

class HardwareReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store starts empty, so the done flag is unset and the first report of each test can
        // be due.
        SetGlobalPreferencesStore(&store);
        reporter.SetURL("https://stats.example/HWStats.cgi");
        reporter.SetSender([this](const std::string& url, const std::string& body, const PlatformDictionary& headers) {
            sent.push_back({url, body, headers.count("Content-Type") ? headers.at("Content-Type") : ""});
            // The reporter holds whatever the sender returns, and HasRequest tells whether it
            // holds something. The number inside plays no part.
            return std::make_shared<int>(1);
        });
    }
    void TearDown() override
    {
        // The held request goes first. The sender captures this fixture and the store is a member
        // of it, so both must be taken from the reporter and the preferences before the fixture is
        // destroyed.
        reporter.Shutdown();
        reporter.SetSender(nullptr);
        reporter.SetURL("");
        SetGlobalPreferencesStore(nullptr);
    }
    // A missing key reads as false, which is the state before the first report.
    bool Done() { return GetGlobalBoolPreference(kHardwareReportDoneKey, false); }

    InMemoryPreferencesStore store;
    HardwareInfoReporter& reporter = HardwareInfoReporter::Instance();
    std::vector<SentReport> sent;
};
}

TEST(HardwareReportFields, EscapingTable)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // A space becomes a plus, so a real plus must become %2b or the two would read alike. Hex
    // digits are lower case and always two, as in %09 for a tab.
    for (const Case& c : {Case{"A&B", "A%26B"}, Case{"\xc3", "%c3"}, Case{"1024 x 768", "1024+x+768"},
                          Case{"iPhone OS 9.3", "iPhone+OS+9.3"}, Case{"!\"#%'+/:;<=>?@\\", "%21%22%23%25%27%2b%2f%3a%3b%3c%3d%3e%3f%40%5c"},
                          Case{"a-b_c.d~e$f(g)*,[]^`{|}", "a-b_c.d~e$f(g)*,[]^`{|}"}, Case{"\t\x7f", "%09%7f"}, Case{"", ""}})
        EXPECT_EQ(c.escaped, EscapeFieldString(c.text)) << c.text;
}

TEST(HardwareReportFields, TheDriverTextLeavesTheVersionOnlyFromPositionTwo)
{
    // The driver's text starts at position 14 and the space before it goes too: 13 characters
    // stay, "OpenGL ES 3.2".
    EXPECT_EQ("OpenGL ES 3.2", TrimDriverFromVersion("OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"));
    EXPECT_EQ("Mesa 22 GL", TrimDriverFromVersion("Mesa 22 GL", "Mesa 22"));     // at 0: unchanged
    EXPECT_EQ("xMesa", TrimDriverFromVersion("xMesa", "Mesa"));                  // at 1: unchanged
    // An empty driver text is found at position 0, so it falls under the same rule and changes
    // nothing.
    EXPECT_EQ("GL 3 (Mesa)", TrimDriverFromVersion("GL 3 (Mesa)", ""));
    EXPECT_EQ("GL 3 (Mesa)", TrimDriverFromVersion("GL 3 (Mesa)", "Intel"));
    EXPECT_EQ("GL 3 Mesa", TrimDriverFromVersion("GL 3 Mesa Mesa", "Mesa"));      // the first occurrence
}

TEST(HardwareReportFields, MD5OfKnownTexts)
{
    uint8_t digest[16];
    // The length is passed apart from the text, so the closing zero of a literal is not hashed.
    EXPECT_TRUE(ComputeMD5Hash("", 0, digest));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", BytesToHexString(digest, 16));
    ComputeMD5Hash("abc", 3, digest);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", BytesToHexString(digest, 16));
}

TEST(HardwareReportFields, TheBodyHoldsEveryPairInOrder)
{
    const HardwareReport r = Sample();
    uint8_t digest[16];
    // The hash covers the raw values joined without separators: the vendor goes in as A&B, not
    // A%26B, but the version goes in trimmed. A change to the order or to a field gives another
    // digest.
    const std::string hashed = std::string("zoriv3o-hardware-stats-salt!") + r.uniqueIdentifier + r.os + r.cpu + r.gfxName + r.gfxVendor + "OpenGL ES 3.2";
    ComputeMD5Hash(hashed.data(), hashed.size(), digest);
    // The pairs are compared as one text, so their order counts too. cpufreq is 0 because the
    // sample leaves it unset.
    EXPECT_EQ("os=iPhone+OS+9.3&cpu=x86_64&gfxname=llvmpipe&gfxvendor=A%26B&gfxversion=OpenGL+ES+3.2&gfxdriver=Mesa+22.3.6"
              "&gfxshader=35&gfxapi=11&gfxtex=3&gfxrt=7&gfxflags=8193&cpucount=8&cpufreq=0&ram=24000&vram=512"
              "&screen=1024+x+768&dpi=326&platform=8&flags=1073744969&hash=" + BytesToHexString(digest, 16) +
                  "&appId=com.example.movie%c3&uuid=6D2C3F1E-0000-4000-8000-000000000001&model=x86_64&derud=5.3.4v1&build=1.6.0",
              BuildHardwareReportBody(r));

    HardwareReport withProject = r;
    withProject.projectId = "p-1";
    // Without a graphics device the gfxapi pair is left out altogether, not sent empty.
    withProject.hasGfxDevice = false;
    const std::string body = BuildHardwareReportBody(withProject);
    EXPECT_EQ(std::string::npos, body.find("gfxapi="));
    // The expected ending is 26 characters long: 12 for the build pair and 14 for the project's.
    // The project id thus comes last.
    EXPECT_EQ("&build=1.6.0&projectId=p-1", body.substr(body.size() - 26));
}

TEST_F(HardwareReportTest, SentOnceAndRememberedBeforeTheSend)
{
    reporter.Report(Sample());
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("https://stats.example/HWStats.cgi", sent[0].url);
    EXPECT_EQ("application/x-www-form-urlencoded", sent[0].contentType);
    EXPECT_EQ(0u, sent[0].body.find("os=iPhone+OS+9.3&cpu="));
    EXPECT_TRUE(Done());
    EXPECT_TRUE(reporter.HasRequest());
    // The done flag set by the first report stops this one, though its values are just as
    // complete.
    reporter.Report(Sample());
    EXPECT_EQ(1u, sent.size());
    reporter.Shutdown();
    EXPECT_FALSE(reporter.HasRequest());
}

// The report is remembered before its values are collected, so a start that dies while
// collecting does not report again; a report that is not due collects nothing.
TEST_F(HardwareReportTest, RememberedBeforeAnythingIsCollectedAndNothingCollectedWhenNotDue)
{
    int collected = 0;
    bool doneWhenCollected = false;
    // Reads the flag from inside the collecting, which is the only moment that shows whether it
    // was set before or after.
    const auto collect = [&] {
        ++collected;
        doneWhenCollected = Done();
        return Sample();
    };
    // One condition is false in each of these two calls, so either alone is enough to keep the
    // collector from running.
    reporter.Report(false, true, collect);
    reporter.Report(true, false, collect);
    EXPECT_EQ(0, collected);
    reporter.Report(true, true, collect);
    EXPECT_EQ(1, collected);
    EXPECT_TRUE(doneWhenCollected);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0u, sent[0].body.find("os=iPhone+OS+9.3&cpu="));
    reporter.Report(true, true, collect);
    EXPECT_EQ(1, collected);
    reporter.Shutdown();
}

TEST_F(HardwareReportTest, NothingIsSentOrRememberedWithoutAnalyticsAPersonOrAnAddress)
{
    // Each report lacks one condition and meets the others, so a check that went missing would
    // show as a sent report.
    HardwareReport noAnalytics = Sample();
    noAnalytics.submitAnalytics = false;
    HardwareReport batch = Sample();
    batch.humanControlling = false;
    reporter.Report(noAnalytics);
    reporter.Report(batch);
    reporter.SetURL("");   // the build's default
    reporter.Report(Sample());
    EXPECT_TRUE(sent.empty());
    // A report held back must not count as made, or a later one that is due would be lost.
    EXPECT_FALSE(Done());
}

namespace
{
// A web request that only remembers what it was made with; released by its last holder.
class RecordedWWW : public WWW
{
public:
    // The factory is a plain function and can't reach the fixture, so its records are static. They
    // outlast a test, which must clear them first.
    static std::vector<std::string>& Made()
    {
        static std::vector<std::string> made;
        return made;
    }
    // Counts the requests not yet destroyed, which shows when the reporter lets go of its own.
    static int& Alive()
    {
        static int alive = 0;
        return alive;
    }
    static WWW* Create(const char* url, const void* postData, size_t postLength, const char* headers, bool flag, bool cached,
                       const Hash128&, uint32_t crc)
    {
        // Address, body and headers are joined by line breaks, with "options" added if a flag,
        // caching or a checksum was asked for. The body is built from its length, as it need not
        // end in a zero.
        Made().push_back(std::string(url) + "\n" + std::string(static_cast<const char*>(postData), postLength) + "\n" + headers +
                         (flag || cached || crc != 0 ? "options" : ""));
        return new RecordedWWW(url);
    }
    explicit RecordedWWW(const char* url) : m_Url(url) { ++Alive(); }
    ~RecordedWWW() override { --Alive(); }
    const uint8_t* GetPartialData() const override { return nullptr; }
    size_t GetPartialSize() const override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    float GetProgress() const override { return 0.0f; }
    const char* GetUrl() const override { return m_Url.c_str(); }

private:
    std::string m_Url;
};
}

// Without a sender of its own the reporter posts through the engine's web requests, and holds
// the request until clean-up.
TEST_F(HardwareReportTest, TheEnginesWebRequestCarriesTheReportByDefault)
{
    const WWW::Factory previous = WWW::GetFactory();
    WWW::SetFactory(&RecordedWWW::Create);
    RecordedWWW::Made().clear();
    // Takes away the fixture's sender, which leaves the reporter the factory set above.
    reporter.SetSender(nullptr);
    reporter.Report(Sample());
    ASSERT_EQ(1u, RecordedWWW::Made().size());
    const std::string& made = RecordedWWW::Made()[0];
    EXPECT_EQ(0u, made.find("https://stats.example/HWStats.cgi\nos=iPhone+OS+9.3&cpu=x86_64&")) << made;
    // The line break right after the build pair shows that the body ends there.
    EXPECT_NE(std::string::npos, made.find("&build=1.6.0\n")) << made;
    EXPECT_NE(std::string::npos, made.find("Content-Type: application/x-www-form-urlencoded\r\n")) << made;
    EXPECT_EQ(std::string::npos, made.find("options")) << made;
    EXPECT_TRUE(Done());
    EXPECT_TRUE(reporter.HasRequest());
    EXPECT_EQ(1, RecordedWWW::Alive());
    reporter.Shutdown();
    // The reporter was the last holder, so Shutdown destroys the request.
    EXPECT_EQ(0, RecordedWWW::Alive());
    EXPECT_TRUE(sent.empty());
    WWW::SetFactory(previous);
}

// With no web requests in the process the report is still remembered as made: it is never
// tried again.
TEST_F(HardwareReportTest, NoWebRequestLeavesNothingHeldAndTheReportMade)
{
    const WWW::Factory previous = WWW::GetFactory();
    // With neither a sender nor a factory there is nothing to post through, yet the flag is set,
    // as that happens before the send.
    WWW::SetFactory(nullptr);
    reporter.SetSender(nullptr);
    reporter.Report(Sample());
    EXPECT_TRUE(Done());
    EXPECT_FALSE(reporter.HasRequest());
    WWW::SetFactory(previous);
}
