#include <gtest/gtest.h>

#include <string>

#include "Runtime/Export/WWW.h"

namespace
{
// The header text a factory received, and a download that does nothing.
std::string g_Received;

class NullDownload : public WWW
{
public:
    const uint8_t* GetPartialData() const override { return nullptr; }
    size_t GetPartialSize() const override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    float GetProgress() const override { return 1.0f; }
    const char* GetUrl() const override { return ""; }
};

WWW* Record(const char*, const void*, size_t, const char* headers, bool, bool, const Hash128&, uint32_t)
{
    g_Received = headers != nullptr ? headers : "(null)";
    return new NullDownload();
}

TEST(WWW, EveryHttpDownloadAnnouncesTheEngineVersion)
{
    struct Case
    {
        const char* url;
        const char* headers;
        const char* sent;
    };
    const Case cases[] = {
        {"http://a.test/", nullptr, "X-Derud-Version: 5.3.4v1\r\n"},
        {"https://a.test/", "", "X-Derud-Version: 5.3.4v1\r\n"},
        {"httpfoo", nullptr, "X-Derud-Version: 5.3.4v1\r\n"},
        {"HTTP://a.test/", nullptr, ""},
        {"file:///pictures/a.png", "Accept: */*\r\n", "Accept: */*\r\n"},
        {"ftp://a.test/", nullptr, ""},
        {"htt", nullptr, ""},
        {"http://a.test/", "X-Derud-Version: 9\r\nZ: last\r\nA: 1\r\n",
         "A: 1\r\nX-Derud-Version: 5.3.4v1\r\nZ: last\r\n"},
        // Only the exact name is replaced: another spelling goes along beside it.
        {"http://a.test/", "x-derud-version: 9\r\n", "X-Derud-Version: 5.3.4v1\r\nx-derud-version: 9\r\n"},
        {"http://a.test/", "Twice: 1\nTwice: 2\n", "Twice: 2\r\nX-Derud-Version: 5.3.4v1\r\n"},
    };
    WWW::SetFactory(&Record);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.url);
        WWW* download = WWW::Create(entry.url, nullptr, size_t(-1), entry.headers, true, false, Hash128(), 0);
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(g_Received, entry.sent);
        download->Release();
    }
    WWW::SetFactory(nullptr);
    EXPECT_EQ(WWW::Create("http://a.test/", nullptr, 0, nullptr, true, false, Hash128(), 0), nullptr)
        << "without a web layer nothing is made";
}
}  // namespace
