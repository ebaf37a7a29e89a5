/*
 * Tests the request headers that WWW::Create hands to its factory, and the polling behind
 * CallWhenDone. The header test installs a factory that records the text it receives. The polling
 * tests drive the delayed call manager by hand, frame by frame, and check calls, clean-ups and the
 * download's reference count.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Export/WWW.h"
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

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

// Stores the header text as received; "(null)" would show that the factory got a null pointer
// instead of an empty string. The test releases the returned download.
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
    // The expected text is sorted by name, as the fields pass through a std::map. "httpfoo" gets
    // the version because only the first four letters are compared. Capitals sort before small
    // letters, which puts "X-Derud-Version" ahead of "x-derud-version". For "Twice" the later
    // value wins, and bare line feeds come out as "\r\n".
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
    // The factory is process-wide, so it is taken out again before later tests run.
    WWW::SetFactory(nullptr);
    EXPECT_EQ(WWW::Create("http://a.test/", nullptr, 0, nullptr, true, false, Hash128(), 0), nullptr)
        << "without a web layer nothing is made";
}

// A download the test finishes by hand.
class HandDownload : public NullDownload
{
public:
    // Raising this to 1 makes the download count as done.
    float progress = 0.0f;
    float GetProgress() const override { return progress; }
};

struct DoneRecord
{
    int calls = 0;
    int cleanups = 0;
    Object* calledWith = nullptr;
};

void CountDone(Object* object, void* data)
{
    DoneRecord* record = static_cast<DoneRecord*>(data);
    ++record->calls;
    record->calledWith = object;
}

void CountDoneCleanup(void* data)
{
    ++static_cast<DoneRecord*>(data)->cleanups;
}

class WWWCallWhenDone : public GameCodeTest
{
protected:
    // Gives up the fixture's own reference; a pending call holds a second one.
    ~WWWCallWhenDone() override { m_Download->Release(); }

    // One frame's dynamic pass.
    void NextFrame()
    {
        // The frame count must move on, because a call made to wait for the next frame is not run
        // in the frame that queued it.
        ++TestClock::frameCount;
        m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    }

    HandDownload* m_Download = new HandDownload();
    Object* m_Target = CreateObjectFromCode<TestNamedAsset>();
    DoneRecord m_Record;
};

TEST_F(WWWCallWhenDone, CallsBackOnceInTheFirstFramePassAfterTheDownloadIsDone)
{
    m_Download->CallWhenDone(&CountDone, m_Target, &m_Record, &CountDoneCleanup);
    // One reference is the fixture's, the other belongs to the pending call.
    EXPECT_EQ(2, m_Download->GetRefCount());
    NextFrame();
    NextFrame();
    EXPECT_EQ(0, m_Record.calls);
    m_Download->progress = 1.0f;
    NextFrame();
    EXPECT_EQ(1, m_Record.calls);
    EXPECT_EQ(m_Target, m_Record.calledWith);
    EXPECT_EQ(1, m_Record.cleanups);
    // A further pass shows that the repeating call was really cancelled.
    NextFrame();
    EXPECT_EQ(1, m_Record.calls);
    EXPECT_EQ(1, m_Download->GetRefCount());
    EXPECT_EQ(0u, m_DelayedCalls->GetCallCount());
}

TEST_F(WWWCallWhenDone, ADownloadAlreadyDoneCallsBackInTheNextFrameNotAtOnce)
{
    m_Download->progress = 1.0f;
    m_Download->CallWhenDone(&CountDone, m_Target, &m_Record, nullptr);
    EXPECT_EQ(0, m_Record.calls);
    // This pass runs without advancing the frame count, so even a finished download is not
    // reported yet.
    m_DelayedCalls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(0, m_Record.calls);
    NextFrame();
    EXPECT_EQ(1, m_Record.calls);
    EXPECT_EQ(1, m_Download->GetRefCount());
}

TEST_F(WWWCallWhenDone, AnObjectDestroyedFirstGetsOnlyTheCleanup)
{
    m_Download->CallWhenDone(&CountDone, m_Target, &m_Record, &CountDoneCleanup);
    // The target goes while the download is unfinished. The next pass then runs the clean-up
    // alone, which still has to return the pending call's reference.
    DestroySingleObject(m_Target);
    m_Download->progress = 1.0f;
    NextFrame();
    EXPECT_EQ(0, m_Record.calls);
    EXPECT_EQ(1, m_Record.cleanups);
    EXPECT_EQ(1, m_Download->GetRefCount());
}
}  // namespace
