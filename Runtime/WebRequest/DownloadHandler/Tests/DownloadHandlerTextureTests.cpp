/*
 * Checks the texture handler from received bytes to finished texture: a PNG encoded in memory must
 * come out as a Texture2D of the same size, and bytes that are no image must leave the handler
 * done but without a texture. The tests call the handler directly, mostly through Receive, in the
 * order length, data, completion. Whoever calls Receive holds the handler and ends its use with
 * Release, after which the texture must be gone too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"

namespace
{
class DownloadHandlerTextureTest : public TextureTest
{
protected:
    static std::vector<uint8_t> Png(int width, int height)
    {
        Image image(width, height, kTexFormatRGBA32);
        // Red rises with x and green with y: in a 12 by 5 image the last pixel has red 11/12 and
        // green 4/5.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetImagePixel(image, x, y, kTexWrapClamp, ColorRGBAf(x / float(width), y / float(height), 0.25f, 1.0f));
        dynamic_array<unsigned char> out;
        EXPECT_TRUE(ConvertImageToPNGBuffer(image, out));
        return std::vector<uint8_t>(out.begin(), out.end());
    }

    // The bytes in two pieces, as a transport delivers them, then the request's completion.
    static DownloadHandlerTexture* Receive(const std::vector<uint8_t>& bytes, bool markNonReadable)
    {
        auto* handler = DERUD_NEW(DownloadHandlerTexture, kMemWebRequest)(markNonReadable);
        handler->OnReceiveContentLength(static_cast<uint32_t>(bytes.size()));
        // Halving rounds down and the second piece takes the rest, so an odd size loses no byte:
        // 13 bytes go as 6 and 7.
        const uint32_t half = static_cast<uint32_t>(bytes.size() / 2);
        handler->OnReceiveData(bytes.data(), half);
        handler->OnReceiveData(bytes.data() + half, static_cast<uint32_t>(bytes.size()) - half);
        EXPECT_EQ(handler->GetTexture(), nullptr) << "no texture before the content is complete";
        handler->OnCompleteContent();
        return handler;
    }
};

TEST_F(DownloadHandlerTextureTest, APngBecomesAnUploadedTextureOfItsSize)
{
    const std::vector<uint8_t> png = Png(12, 5);
    for (bool markNonReadable : {false, true})
    {
        SCOPED_TRACE(markNonReadable ? "not readable" : "readable");
        DownloadHandlerTexture* handler = Receive(png, markNonReadable);
        EXPECT_TRUE(handler->IsDone());
        EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
        EXPECT_EQ(handler->GetLength(), png.size());
        Texture2D* texture = handler->GetTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), 12);
        EXPECT_EQ(texture->GetDataHeight(), 5);
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_EQ(texture->IsReadable(), !markNonReadable);
        handler->OnCompleteContent();
        EXPECT_EQ(handler->GetTexture(), texture) << "the texture is made once";
        // The id is read while the texture still exists. After Release the pointer may no longer
        // be followed, but the id can still be looked up.
        const int id = texture->GetInstanceID();
        handler->Release();
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << "the texture goes with its handler";
    }
}

// Not the question-mark placeholder the image loader shows for such bytes: no texture at all.
TEST_F(DownloadHandlerTextureTest, BytesThatAreNotAnImageGiveNoTexture)
{
    // Half a PNG still starts with the PNG signature but lacks its end, so the signature alone
    // must not be enough for a texture.
    std::vector<uint8_t> cut = Png(16, 16);
    cut.resize(cut.size() / 2);
    const std::vector<std::vector<uint8_t>> bodies = {
        {'<', 'h', 't', 'm', 'l', '>'},
        {0x89, 'P', 'N', 'G'},
        {0xFF, 0xD8, 0xFF, 0x00},
        cut,
    };
    for (const std::vector<uint8_t>& body : bodies)
    {
        SCOPED_TRACE(body.size());
        DownloadHandlerTexture* handler = Receive(body, false);
        EXPECT_TRUE(handler->IsDone());
        EXPECT_EQ(handler->GetTexture(), nullptr);
        handler->Release();
    }

    // Neither a length nor data arrives here: completion alone must make the handler done.
    auto* empty = DERUD_NEW(DownloadHandlerTexture, kMemWebRequest)(false);
    empty->OnCompleteContent();
    EXPECT_TRUE(empty->IsDone());
    EXPECT_EQ(empty->GetTexture(), nullptr);
    empty->Release();
}
}  // namespace
