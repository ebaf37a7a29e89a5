// The machine's picker in a window: the desktop portal's file chooser over the session bus (a
// dbusmock portal on a private bus of the test's own), and the picture sheet of the Pictures
// folder when no portal answers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Host/DBus/DBus.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/PhotoLibrary/PortalFileChooser.h"
#include "Host/RunLoop/RunLoop.h"

namespace
{
namespace fs = std::filesystem;
using dbustest::ScopedEnv;

constexpr const char* kParent = "x11:3a00007";
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";

std::string Template() { return DERUD_PORTAL_MOCK; }

// A file with its modification time `age` seconds before a fixed point, so the order is the
// test's and not the clock's.
void MakeFile(const std::string& path, int age, const std::string& bytes = "x")
{
    std::ofstream(path, std::ios::binary) << bytes;
    const struct timespec times[2] = {{1700000000 - age, 0}, {1700000000 - age, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class PortalPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/derud-picker-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(&pattern[0]));
        m_Home = pattern;
        m_Pictures = m_Home + "/Pictures";
        fs::create_directories(m_Pictures);
        m_HomeEnv = std::make_unique<ScopedEnv>("HOME", m_Home);
        const std::string config = m_Home + "/config";
        m_ConfigEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config);
        host::RunLoop::Main().Reset();
        host::SetHeadlessImagePick("");
        host::SetImagePickerParentWindow(kParent);
        host::SetPictureSheetPresenter([this](const std::vector<std::string>& pictures, host::PhotoLibrary::PickHandler done) {
            m_Sheets.push_back(pictures);
            if (!m_SheetAnswer.empty())
                done(m_SheetAnswer == "cancel" ? std::string() : m_SheetAnswer);
            return true;
        });
    }
    void TearDown() override
    {
        host::SetPictureSheetPresenter(nullptr);
        host::SetImagePickerParentWindow("");
        m_BusEnv.reset();
        m_Bus.Stop();
        host::RunLoop::Main().Reset();
        m_ConfigEnv.reset();
        m_HomeEnv.reset();
        std::error_code ignored;
        fs::remove_all(m_Home, ignored);
    }

    void StartBus()
    {
        std::string error;
        ASSERT_TRUE(m_Bus.Start(error)) << error;
        m_BusEnv = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", m_Bus.Address());
    }
    void StartPortal(const std::string& parameters)
    {
        std::string error;
        ASSERT_TRUE(m_Bus.StartMock({"--template", Template(), "-p", parameters}, kPortal, error)) << error;
    }

    // Presents the machine's picker and runs the main run loop's refreshes until it answered
    // (bounded far above any answer): the answers, in order.
    std::vector<std::string> Pick()
    {
        std::vector<std::string> answers;
        host::GetPhotoLibrary().PresentImagePicker([&](const std::string& path) { answers.push_back(path); });
        host::ManualRefreshClock clock;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answers.empty() && std::chrono::steady_clock::now() < end)
            host::RunLoop::Main().RunRefresh(clock);
        // A second answer would come within a few passes.
        for (int i = 0; i < 10; ++i)
            host::RunLoop::Main().RunRefresh(clock);
        return answers;
    }

    // What the portal was asked, from the mock's call log: OpenFile's arguments as GVariant text.
    std::string PortalCalls()
    {
        std::string error;
        auto connection = host::DBusConnection::OpenAddress(m_Bus.Address(), 10000, error);
        if (!connection)
            return error;
        const host::DBusReply reply = connection->CallAndWait(kPortal, "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Mock",
                                                              "GetMethodCalls", host::DBusValue(g_variant_new("(s)", "OpenFile")), 10000);
        return reply.ok ? reply.body.Print() : reply.errorName + ": " + reply.errorMessage;
    }

    dbustest::PrivateBus m_Bus;
    std::unique_ptr<ScopedEnv> m_HomeEnv, m_ConfigEnv, m_BusEnv;
    std::string m_Home, m_Pictures;
    std::vector<std::vector<std::string>> m_Sheets;
    std::string m_SheetAnswer;
};

TEST_F(PortalPicker, ThePortalsPickIsThePickedFile)
{
    StartBus();
    const std::string picked = m_Pictures + "/Castle build #1.png";
    StartPortal("{\"response\": 0, \"uris\": [\"file://" + m_Pictures + "/Castle%20build%20%231.png\"]}");
    EXPECT_EQ(std::vector<std::string>{picked}, Pick());
    EXPECT_TRUE(m_Sheets.empty()) << "no sheet while a portal answers";
    // What the dialog was asked for: the window, pictures only, the Pictures folder.
    const std::string asked = PortalCalls();
    EXPECT_NE(std::string::npos, asked.find("'" + std::string(kParent) + "'")) << asked;
    EXPECT_NE(std::string::npos, asked.find("'image/jpeg'")) << asked;
    EXPECT_NE(std::string::npos, asked.find("'image/png'")) << asked;
    EXPECT_NE(std::string::npos, asked.find("*.[jJ][pP][gG]")) << asked;
    EXPECT_NE(std::string::npos, asked.find("'multiple': <false>")) << asked;
    EXPECT_NE(std::string::npos, asked.find("'current_folder': <b'" + m_Pictures + "'>")) << asked;
    EXPECT_NE(std::string::npos, asked.find("'handle_token': <'derud")) << asked;
}

TEST_F(PortalPicker, ACancelOrAnEndedDialogPicksNothingAndShowsNoSheet)
{
    for (const char* response : {"1", "2"})
    {
        SCOPED_TRACE(response);
        StartBus();
        StartPortal(std::string("{\"response\": ") + response + "}");
        EXPECT_EQ(std::vector<std::string>{""}, Pick());
        EXPECT_TRUE(m_Sheets.empty());
        m_BusEnv.reset();
        m_Bus.Stop();
    }
}

TEST_F(PortalPicker, APickOfNoLocalFileIsACancel)
{
    StartBus();
    StartPortal("{\"response\": 0, \"uris\": [\"https://example.org/brick.png\"]}");
    EXPECT_EQ(std::vector<std::string>{""}, Pick());
}

// No portal on the bus, no bus at all, or a portal that never answers: the sheet of the
// Pictures folder's pictures, newest first, whose answer is the picker's.
TEST_F(PortalPicker, WithoutAPortalTheSheetOffersThePicturesNewestFirst)
{
    MakeFile(m_Pictures + "/old.png", 300);
    MakeFile(m_Pictures + "/new.jpg", 10);
    MakeFile(m_Pictures + "/CAMERA.JPG", 100);
    MakeFile(m_Pictures + "/b.jpeg", 200);
    MakeFile(m_Pictures + "/a.jpeg", 200);
    MakeFile(m_Pictures + "/notes.txt", 1);
    MakeFile(m_Pictures + "/png", 1);
    fs::create_directories(m_Pictures + "/folder.png");
    const std::vector<std::string> expected{m_Pictures + "/new.jpg", m_Pictures + "/CAMERA.JPG", m_Pictures + "/a.jpeg",
                                            m_Pictures + "/b.jpeg", m_Pictures + "/old.png"};
    EXPECT_EQ(expected, host::ListPicturesNewestFirst(m_Pictures));
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 2), host::ListPicturesNewestFirst(m_Pictures, 2));

    StartBus();
    m_SheetAnswer = m_Pictures + "/CAMERA.JPG";
    EXPECT_EQ(std::vector<std::string>{m_SheetAnswer}, Pick()) << "no portal on the bus";
    ASSERT_EQ(1u, m_Sheets.size());
    EXPECT_EQ(expected, m_Sheets[0]);

    m_SheetAnswer = "cancel";
    EXPECT_EQ(std::vector<std::string>{""}, Pick());
    EXPECT_EQ(2u, m_Sheets.size());

    m_BusEnv.reset();
    m_Bus.Stop();
    const std::string nowhere = m_Home + "/no-runtime";
    ScopedEnv runtime("XDG_RUNTIME_DIR", nowhere);
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", nullptr);
    m_SheetAnswer = m_Pictures + "/old.png";
    EXPECT_EQ(std::vector<std::string>{m_SheetAnswer}, Pick()) << "no session bus";
    EXPECT_EQ(3u, m_Sheets.size());

    // Nobody to show the sheet: a cancel, never a hang.
    host::SetPictureSheetPresenter(nullptr);
    EXPECT_EQ(std::vector<std::string>{""}, Pick());
}

TEST_F(PortalPicker, APortalThatNeverAnswersTheCallMeetsTheDeadlineAndTheSheetShows)
{
    StartBus();
    StartPortal("{\"hang\": true}");
    m_SheetAnswer = "cancel";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(std::vector<std::string>{""}, Pick());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(host::kPortalAnswerMs));
    EXPECT_EQ(1u, m_Sheets.size()) << "the sheet came after the deadline";
}

// A portal that leaves the bus while its dialog is up ends the pick as a cancel, not a wait.
TEST_F(PortalPicker, APortalThatLeavesWithItsDialogUpCancels)
{
    StartBus();
    StartPortal("{\"silent\": true}");
    std::vector<std::string> answers;
    host::GetPhotoLibrary().PresentImagePicker([&](const std::string& path) { answers.push_back(path); });
    host::ManualRefreshClock clock;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The dialog is up once the portal took the call (its call log holds the window's name); the
    // bus delivers the call's reply before the portal's leaving.
    while (PortalCalls().find(kParent) == std::string::npos && std::chrono::steady_clock::now() < end)
        host::RunLoop::Main().RunRefresh(clock);
    for (int i = 0; i < 20; ++i)
        host::RunLoop::Main().RunRefresh(clock);
    EXPECT_TRUE(answers.empty()) << "the dialog is still up";
    m_Bus.StopMocks();
    while (answers.empty() && std::chrono::steady_clock::now() < end)
        host::RunLoop::Main().RunRefresh(clock);
    EXPECT_EQ(std::vector<std::string>{""}, answers);
    EXPECT_TRUE(m_Sheets.empty());
}

// Headless, or with a choice given, the picker answers that choice without asking anyone.
TEST_F(PortalPicker, TheHeadlessChoiceNeedsNoBus)
{
    StartBus();
    host::SetHeadlessImagePick("/p/headless.jpg");
    EXPECT_EQ(std::vector<std::string>{"/p/headless.jpg"}, Pick());
    host::SetHeadlessImagePick("");
    host::SetImagePickerParentWindow("");
    EXPECT_EQ(std::vector<std::string>{""}, Pick());
    EXPECT_TRUE(m_Sheets.empty());
}

TEST(PortalFileChooserNames, RequestPathsAndFileUris)
{
    EXPECT_EQ("/org/freedesktop/portal/desktop/request/1_42/derud7", host::PortalRequestPath(":1.42", "derud7"));
    EXPECT_EQ("/home/kid/Pictures/a b#.png", host::PathOfFileUri("file:///home/kid/Pictures/a%20b%23.png"));
    EXPECT_EQ("", host::PathOfFileUri("https://example.org/a.png"));
    EXPECT_EQ("", host::PathOfFileUri("not a uri"));
}
}
