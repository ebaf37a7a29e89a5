// Interface files read back as the views they describe; damaged ones are refused whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Host/UI/ImageFile.h"
#include "Host/UI/InterfaceFile.h"

namespace
{
// Gives a test its own temporary folder, which serves both as the place the interface file is
// written and as the folder its images are looked up in.
class InterfaceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place with a unique
        // suffix.
        char folder[] = "/tmp/interface-file-test-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Wraps `objects` in the property list's root dictionary and returns the file's path. The name
    // is fixed, so a second call in one test overwrites the first file.
    std::string Write(const std::string& objects)
    {
        const std::string path = m_Folder + "/Screen.nib";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << objects
                            << "</dict></plist>\n";
        return path;
    }

    std::string m_Folder;
};

// Origin (1, 2), size 30 x 40: four different numbers, so a swapped pair would show.
const char kFrame[] = "<key>frame</key><array><real>1</real><real>2</real><real>30</real><real>40</real></array>";
}

// Two top-level views: one with everything set, and an empty dictionary that must come back with a
// default frame.
TEST_F(InterfaceFileTest, ViewsReadBackWithTheirFramesColoursImagesAndSubviews)
{
    host::Image logo;
    logo.width = logo.height = 2;
    // 2 x 2 pixels of 4 bytes make the 16.
    logo.rgba.assign(16, 200);
    std::string error;
    ASSERT_TRUE(host::SaveImagePNG(m_Folder + "/Logo.png", logo, error)) << error;
    // The image name carries no extension: "Logo" finds Logo.png in the folder. The colour mixes
    // real and integer elements, and both must be read as numbers.
    const std::string path = Write(std::string("<key>objects</key><array><dict>") + kFrame +
                                   "<key>backgroundColor</key><array><real>1</real><real>0.5</real><real>0</real><integer>1</integer></array>"
                                   "<key>subviews</key><array>"
                                   "<dict><key>class</key><string>UIImageView</string><key>image</key><string>Logo</string></dict>"
                                   "<dict><key>class</key><string>UIImageView</string><key>image</key><string>Absent</string></dict>"
                                   "</array></dict><dict/></array>");
    std::vector<std::unique_ptr<host::View>> views;
    ASSERT_TRUE(host::LoadInterfaceFile(path, m_Folder, views, error)) << error;
    ASSERT_EQ(2u, views.size());
    const host::View& top = *views[0];
    EXPECT_EQ(host::MakeRect(1, 2, 30, 40), top.GetFrame());
    EXPECT_EQ(0.5f, top.GetBackgroundColor().g);
    EXPECT_EQ(1.0f, top.GetBackgroundColor().a);
    ASSERT_EQ(2u, top.GetSubviews().size());
    ASSERT_NE(nullptr, top.GetSubviews()[0]->GetImage());
    EXPECT_EQ(2, top.GetSubviews()[0]->GetImage()->width);
    EXPECT_EQ(nullptr, top.GetSubviews()[1]->GetImage()) << "a missing image leaves the view empty";
    EXPECT_EQ(host::Rect(), views[1]->GetFrame());
}

// A refused file must return false, name its fault and leave no views behind.
TEST_F(InterfaceFileTest, DamagedFilesAreRefusedWithAnError)
{
    const struct
    {
        const char* body;
        const char* error;
    } cases[] = {
        {"", "no top-level views"},
        {"<key>objects</key><array/>", "no top-level views"},
        {"<key>objects</key><array><string>view</string></array>", "a view description is no dictionary"},
        {"<key>objects</key><array><dict><key>frame</key><array><real>1</real></array></dict></array>", "a frame is not four numbers"},
        {"<key>objects</key><array><dict><key>backgroundColor</key><string>red</string></dict></array>",
         "a background colour is not four numbers"},
        {"<key>objects</key><array><dict><key>subviews</key><dict/></dict></array>", "subviews is no array"},
    };
    for (const auto& c : cases)
    {
        // Names the failing body, since the cases share the same assertions.
        SCOPED_TRACE(c.body);
        std::vector<std::unique_ptr<host::View>> views;
        std::string error;
        EXPECT_FALSE(host::LoadInterfaceFile(Write(c.body), m_Folder, views, error));
        // A substring is enough, so the message may carry more around it.
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        EXPECT_TRUE(views.empty());
    }
    // For a file that does not exist, some error text is required but its wording is left open.
    std::vector<std::unique_ptr<host::View>> views;
    std::string error;
    EXPECT_FALSE(host::LoadInterfaceFile(m_Folder + "/Missing.nib", m_Folder, views, error));
    EXPECT_FALSE(error.empty());
}
