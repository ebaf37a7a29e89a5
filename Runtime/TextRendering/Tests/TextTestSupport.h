/*
 * Gives the text tests a graphics device that remembers the texels sent to it, and a fixture that
 * puts shared engine state in a known condition around each test. SetUp replaces the process-wide
 * device, texture limit and time manager; TearDown puts the first two back and clears the third,
 * so the two must be changed together. A test builds a font, lays out text, then reads back single
 * texels or the list of upload rectangles.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Host/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace texttest
{
// The bytes of a font file the build copied beside the tests.
inline std::vector<char> ReadTestFont(const std::string& name)
{
    // A file that cannot be opened gives an empty vector rather than an error, so a misspelt name
    // shows only later, as a font set up with no bytes.
    std::ifstream in(std::string(DERUD_TEST_FONTS_DIR) + "/files/" + name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The null device, keeping what sub-image uploads write into a CPU copy per texture, and every
// upload's rectangle.
class AtlasDevice : public NullGfxDevice
{
public:
    struct Upload
    {
        int texture, x, y, width, height;
    };
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int usageMode,
                         TextureColorSpace colorSpace) override
    {
        NullGfxDevice::UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount, uploadFlags,
                                       usageMode, colorSpace);
        Image& image = m_Images[texture.m_ID];
        image.width = width;
        image.height = height;
        // A full upload starts from zeros, so nothing of an earlier image under the same ID
        // survives. Only Alpha8 data of at least width * height bytes is copied; anything else
        // leaves zeros, but with the size that later sub-image writes are checked against.
        image.pixels.assign((size_t)width * height, 0);
        if (srcData != nullptr && format == kTexFormatAlpha8 && srcSize >= width * height)
            std::memcpy(image.pixels.data(), srcData, (size_t)width * height);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace colorSpace) override
    {
        NullGfxDevice::UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format, colorSpace);
        // Recorded before the bounds check below, so the list holds the rectangle as requested
        // even when part of it lies outside the image.
        uploads.push_back({texture.m_ID, x, y, width, height});
        Image& image = m_Images[texture.m_ID];
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const int tx = x + column, ty = y + row;
                // Texels beyond the image are counted and dropped. A texture that never had a full
                // upload is 0 by 0 here, so each texel sent to it counts as outside.
                if (tx < 0 || ty < 0 || tx >= image.width || ty >= image.height)
                {
                    ++outsideWrites;
                    continue;
                }
                // Assumes one byte per texel and tightly packed rows: in an upload 8 wide, row 2
                // column 3 is read from byte 19.
                image.pixels[(size_t)ty * image.width + tx] = srcData[(size_t)row * width + column];
            }
        }
    }
    uint8_t Pixel(TextureID texture, int x, int y) const
    {
        // An unknown texture or a coordinate outside gives 0, the same as an empty texel.
        auto it = m_Images.find(texture.m_ID);
        if (it == m_Images.end() || x < 0 || y < 0 || x >= it->second.width || y >= it->second.height)
            return 0;
        return it->second.pixels[(size_t)y * it->second.width + x];
    }

    std::vector<Upload> uploads;
    int outsideWrites = 0;

private:
    struct Image
    {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    std::map<int, Image> m_Images;
};

inline ScopedObjectModel::Options ObjectModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The object model (which starts FreeType through the font class), the test fonts, the
// recording device and a time manager whose frame count the tests advance.
class TextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF)); }

    void SetUp() override
    {
        // The object model already exists at this point, because m_Model is a member and is built
        // before SetUp runs; creating the time manager below depends on that.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_SavedMaxTexture = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        TextRenderingPrivate::ResetDefaultFont();
    }
    void TearDown() override
    {
        // Runs while the test device, the time manager and the object model are still in place.
        // m_Device dies with the fixture, so the global pointer must be back at m_Previous before
        // then.
        TextRenderingPrivate::TextMeshGenerator::Flush();
        TextRenderingPrivate::ResetDefaultFont();
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTexture;
        SetGfxDevice(m_Previous);
    }

    void NextFrame() { m_Time->Update(); }
    int Frame() const { return m_Time->GetFrameCount(); }

    // A dynamic font over the data of `file` at `size`, with its atlas texture, awakened as a load.
    TextRenderingPrivate::Font* MakeDynamicFont(const std::string& file = "LiberationSans-Regular.ttf", int size = 16,
                                                const std::vector<std::string>& names = {"Arial"})
    {
        using TextRenderingPrivate::Font;
        Font* font = CreateObjectFromCode<Font>();
        font->SetName("Test font");
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        font->SetConvertCase(TextRenderingPrivate::kDynamicFontMarker);
        font->GetFontNamesForWriting() = names;
        // With an empty file name the font gets its names but no data of its own.
        if (!file.empty())
        {
            const std::vector<char> data = ReadTestFont(file);
            font->SetFontData(data.data(), data.size());
        }
        font->SetFontSize(size);
        font->SetTexture(texture);
        // Comes last, so that the font wakes with its names, data, size and texture already set.
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }

    Texture2D* AtlasOf(TextRenderingPrivate::Font& font)
    {
        return dynamic_pptr_cast<Texture2D>(font.GetTexturePPtr().Resolve());
    }

    // Declared before m_Device, so it is built earlier and destroyed later, as members go in
    // reverse order.
    ScopedObjectModel m_Model{ObjectModelOptions()};
    AtlasDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    TimeManager* m_Time = nullptr;
    int m_SavedMaxTexture = 0;
};

inline UTF16String U16(const char* text)
{
    return UTF16String(text);
}
}
