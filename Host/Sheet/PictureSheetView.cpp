/*
 * Shows pictures as a grid of thumbnails on a centred panel over a dimmed backdrop and reports the
 * chosen path to a handler. The constructor decodes the files into small images and leaves out
 * those that fail, so a picture and its thumbnail share one index. Columns and Rows work the grid
 * out from the current frame, and the panel and cell rectangles follow from them; drawing and hit
 * testing use the same rectangles and so agree. Choices and cancelling go through Choose, whose
 * handler may destroy the sheet.
 */
#include "Host/Sheet/PictureSheetView.h"

// libjpeg's header needs the standard types first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <fstream>
#include <iterator>

#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/ImageFile.h"

namespace host
{
namespace
{
constexpr float kTitlePoints = 15.0f;
constexpr float kMargin = 8.0f;
// The longest side a thumbnail's source is kept at: twice the cell at the largest scale.
constexpr int kThumbnailSource = 256;
// Files past this size are not read for a thumbnail (the picker hands over at most 64 MiB).
constexpr std::streamoff kLargestFile = 64ll << 20;
const uint8_t kDimColor[4] = {0, 0, 0, 120};
const uint8_t kPanelColor[4] = {248, 248, 248, 255};
const uint8_t kCellColor[4] = {222, 222, 226, 255};
const uint8_t kTitleColor[4] = {60, 60, 67, 255};

// The manager must stay the first member: libjpeg hands back a pointer to it, which OnJpegError
// casts to the whole struct.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which exits the process. libjpeg expects this function not
// to return, so it saves the message and jumps back into DecodeJpeg.
void OnJpegError(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}
// Drops warnings and trace messages, so damaged data that libjpeg can still decode yields an image
// without output.
void OnJpegMessage(j_common_ptr, int) {}

// Decoded at the smallest of libjpeg's scales (1/8 .. 1) that keeps the longer side at `longest`
// or more; the rest is the box filter's.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, int longest, Image& image, std::string& why)
{
    jpeg_decompress_struct info = {};
    JpegError error = {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &OnJpegError;
    error.manager.emit_message = &OnJpegMessage;
    std::vector<uint8_t> row;
    // Gives 0 on the direct call; an error in a libjpeg call below arrives here a second time with
    // 1.
    if (setjmp(error.jump))
    {
        why = error.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set between reading the header, which fills in default output settings, and starting the
    // decompression, which fixes them.
    info.out_color_space = JCS_RGB;
    const unsigned side = std::max(info.image_width, info.image_height);
    unsigned denom = 1;
    // Halves while the next step still leaves enough pixels. For `longest` 256, a side of 4000
    // goes to 1/8 (500 pixels), while a side of 1000 stops at 1/2, as 1/4 would leave 250.
    while (denom < 8 && side / (denom * 2) >= (unsigned)longest)
        denom *= 2;
    info.scale_num = 1;
    info.scale_denom = denom;
    jpeg_start_decompress(&info);
    image.width = (int)info.output_width;
    image.height = (int)info.output_height;
    // Checks the scaled size, in 64 bits so the product can't overflow, before the pixel buffer is
    // allocated.
    if ((uint64_t)image.width * (uint64_t)image.height > kMaxImagePixels)
    {
        why = "too large";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Filling with 255 sets the alpha; the rows from libjpeg carry three bytes a pixel and the
    // loop below writes just those.
    image.rgba.assign((size_t)image.width * (size_t)image.height * 4, 255);
    row.resize((size_t)image.width * 3);
    while (info.output_scanline < info.output_height)
    {
        // Read before jpeg_read_scanlines, which moves output_scanline on.
        const int y = (int)info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = &image.rgba[(size_t)y * (size_t)image.width * 4];
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = row[(size_t)x * 3 + c];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The average of the source pixels under each target pixel.
Image BoxScale(const Image& source, int width, int height)
{
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign((size_t)width * (size_t)height * 4, 0);
    for (int y = 0; y < height; ++y)
    {
        // Neighbouring spans meet without gap or overlap when shrinking: 5 rows into 2 gives rows
        // 0-1 and 2-4. The max keeps at least one row in a span, so enlarging repeats pixels and
        // the count below is never zero.
        const int y0 = y * source.height / height, y1 = std::max(y0 + 1, (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x)
        {
            const int x0 = x * source.width / width, x1 = std::max(x0 + 1, (x + 1) * source.width / width);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source.rgba[((size_t)sy * (size_t)source.width + (size_t)sx) * 4 + c];
            const uint32_t count = (uint32_t)((y1 - y0) * (x1 - x0));
            // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives 2,
            // not 1.
            for (int c = 0; c < 4; ++c)
                out.rgba[((size_t)y * (size_t)width + (size_t)x) * 4 + c] = (uint8_t)((sum[c] + count / 2) / count);
        }
    }
    return out;
}

// The middle of `source` at the cell's proportions, scaled to fill it (as a photo grid shows).
Image FillCell(const Image& source, int width, int height)
{
    if (source.Empty() || width <= 0 || height <= 0)
        return Image();
    int cropW = source.width, cropH = source.height;
    // Compares the proportions by cross-multiplying, in 64 bits. A 400x300 source for a square
    // cell is too wide, so it is cut to 300x300 with 50 columns dropped on each side; a source too
    // tall loses rows instead.
    if ((int64_t)source.width * height > (int64_t)source.height * width)
        cropW = std::max(1, (int)((int64_t)source.height * width / height));
    else
        cropH = std::max(1, (int)((int64_t)source.width * height / width));
    Image crop;
    crop.width = cropW;
    crop.height = cropH;
    crop.rgba.resize((size_t)cropW * (size_t)cropH * 4);
    const int left = (source.width - cropW) / 2, top = (source.height - cropH) / 2;
    for (int y = 0; y < cropH; ++y)
        std::copy_n(&source.rgba[((size_t)(top + y) * (size_t)source.width + (size_t)left) * 4], (size_t)cropW * 4,
                    &crop.rgba[(size_t)y * (size_t)cropW * 4]);
    return BoxScale(crop, width, height);
}

// Copies the colours without blending and makes the target opaque, so a transparent PNG shows its
// stored colours. Pixels that fall outside the target are skipped one by one, which lets x0 and y0
// be negative.
void Blit(Image& target, const Image& source, int x0, int y0)
{
    for (int y = 0; y < source.height; ++y)
    {
        const int ty = y0 + y;
        if (ty < 0 || ty >= target.height)
            continue;
        for (int x = 0; x < source.width; ++x)
        {
            const int tx = x0 + x;
            if (tx < 0 || tx >= target.width)
                continue;
            std::copy_n(&source.rgba[((size_t)y * (size_t)source.width + (size_t)x) * 4], 3,
                        &target.rgba[((size_t)ty * (size_t)target.width + (size_t)tx) * 4]);
            target.rgba[((size_t)ty * (size_t)target.width + (size_t)tx) * 4 + 3] = 255;
        }
    }
}
}

// Tells the format by the file's first bytes, not by its name. `image` is emptied first and filled
// only on success, so a failure leaves it empty with the reason in `error`.
bool LoadPictureThumbnail(const std::string& path, int longest, Image& image, std::string& error)
{
    image = Image();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when it fails, so that case is turned away here too, before the size is used
    // for the allocation.
    if (size <= 0 || size > kLargestFile)
    {
        error = path + ": " + (size <= 0 ? "empty" : "too large");
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes((size_t)size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    {
        error = "cannot read " + path;
        return false;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Image full;
    if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin()))
    {
        // A PNG is decoded at its full size from the path; the JPEG branch decodes the bytes
        // already read, at a reduced scale.
        if (!LoadImagePNG(path, full, error))
            return false;
    }
    else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    {
        std::string why;
        if (!DecodeJpeg(bytes, longest, full, why))
        {
            error = path + ": " + why;
            return false;
        }
    }
    else
    {
        error = path + ": neither a PNG nor a JPEG";
        return false;
    }
    const int side = std::max(full.width, full.height);
    // Small pictures are kept as they are, never enlarged.
    if (side <= longest)
    {
        image = std::move(full);
        return true;
    }
    // Both sides shrink by the same ratio: a 4000x3000 JPEG decoded to 500x375 ends at 256x192 for
    // `longest` 256. The lower bound of 1 matters for very thin pictures, where 2 * 256 / 4000
    // would give 0.
    image = BoxScale(full, std::max(1, (int)((int64_t)full.width * longest / side)), std::max(1, (int)((int64_t)full.height * longest / side)));
    return true;
}

PictureSheetView::PictureSheetView(std::vector<std::string> pictures, std::string title, std::string emptyTitle,
                                   std::function<void(const std::string& path)> picked)
    : m_Title(std::move(title)), m_EmptyTitle(std::move(emptyTitle)), m_OnPicked(std::move(picked))
{
    // The decoding is done here, before the constructor returns, so its cost grows with the number
    // of pictures. The two vectors must grow together, as an index into one is used for the other.
    for (const std::string& path : pictures)
    {
        Image thumbnail;
        std::string error;
        if (!LoadPictureThumbnail(path, kThumbnailSource, thumbnail, error))
            continue;
        m_Pictures.push_back(path);
        m_Thumbnails.push_back(std::move(thumbnail));
    }
}

int PictureSheetView::Columns() const
{
    // A row of n cells needs n + 1 gaps, so one gap is taken off first and each cell then counts
    // with one gap.
    const float width = GetFrame().size.width - 2 * kMargin - kPictureSheetGap;
    const int fit = std::max(1, (int)std::floor(width / (kPictureSheetCell + kPictureSheetGap)));
    // No more columns than pictures, but at least one even with none: Rows and CellFrame divide by
    // this.
    return std::max(1, std::min({fit, kPictureSheetMaxColumns, std::max(1, (int)m_Pictures.size())}));
}

int PictureSheetView::Rows() const
{
    const float height = GetFrame().size.height - 2 * kMargin - kPictureSheetTitleHeight - kPictureSheetGap;
    const int fit = std::max(1, (int)std::floor(height / (kPictureSheetCell + kPictureSheetGap)));
    const int columns = Columns();
    // Rounds up: 7 pictures in 3 columns need 3 rows. Without pictures it is 0, and the panel is
    // its title alone.
    const int needed = ((int)m_Pictures.size() + columns - 1) / columns;
    return std::min(fit, needed);
}

// Pictures past what fits are neither drawn nor hit: with 3 columns and 2 rows, 10 pictures show
// the first 6.
int PictureSheetView::ShownCount() const { return std::min((int)m_Pictures.size(), Columns() * Rows()); }

// The panel is at least three cells wide, so its title has room; fewer cells sit in its middle.
constexpr int kPanelLeastColumns = 3;

Rect PictureSheetView::PanelFrame() const
{
    const Size size = GetFrame().size;
    const int columns = std::max(Columns(), kPanelLeastColumns), rows = Rows();
    const float width = kPictureSheetGap + columns * (kPictureSheetCell + kPictureSheetGap);
    const float height = kPictureSheetTitleHeight + (rows > 0 ? rows * (kPictureSheetCell + kPictureSheetGap) : 0.0f);
    return MakeRect(std::round((size.width - width) / 2), std::round((size.height - height) / 2), width, height);
}

Rect PictureSheetView::CellFrame(int index) const
{
    if (index < 0 || index >= ShownCount())
        return Rect();
    const Rect panel = PanelFrame();
    const int columns = Columns();
    // The width the used columns need, which is less than the panel's when there are fewer than
    // kPanelLeastColumns. A single column is moved right by one cell and one gap, which puts it in
    // the middle.
    const float cells = kPictureSheetGap + columns * (kPictureSheetCell + kPictureSheetGap);
    const float left = panel.origin.x + std::round((panel.size.width - cells) / 2);
    // Filled row by row: in 3 columns, index 4 is the second cell of the second row.
    const int column = index % columns, row = index / columns;
    return MakeRect(left + kPictureSheetGap + column * (kPictureSheetCell + kPictureSheetGap),
                    panel.origin.y + kPictureSheetTitleHeight + row * (kPictureSheetCell + kPictureSheetGap), kPictureSheetCell,
                    kPictureSheetCell);
}

int PictureSheetView::PictureAt(Point point) const
{
    const int shown = ShownCount();
    for (int i = 0; i < shown; ++i)
        if (SheetRectContains(CellFrame(i), point))
            return i;
    // The title and the gaps between cells count as inside the panel, so a caller can tell them
    // from a touch beside it.
    return SheetRectContains(PanelFrame(), point) ? kInsidePanel : kOutside;
}

void PictureSheetView::Choose(int index)
{
    // Once a choice is made, later ones are ignored, as are indices out of range.
    if (m_Chosen || index < kCancelled || index >= (int)m_Pictures.size())
        return;
    // Set before the handler runs, so a call back into Choose from it does nothing.
    m_Chosen = true;
    StopFollowing();
    // Copied for the same reason as the handler: a reference into m_Pictures would dangle if the
    // sheet went away during the call.
    const std::string path = index >= 0 ? m_Pictures[(size_t)index] : std::string();
    // A copy: the handler may destroy the sheet and with it the member.
    std::function<void(const std::string&)> picked = m_OnPicked;
    if (picked)
        picked(path);
}

Image PictureSheetView::DrawContent(int width, int height, float scale) const
{
    // Painted back to front: backdrop, panel, title, then the cells, each layer covering the one
    // before.
    Image image = DimmedSheetImage(width, height, kDimColor);
    const Rect panel = PanelFrame();
    const PixelRect panelPixels = SheetRectToPixels(panel, scale);
    FillRect(image, kPanelColor, panelPixels.x, panelPixels.y, panelPixels.width, panelPixels.height);

    const PixelRect title = SheetRectToPixels(MakeRect(panel.origin.x, panel.origin.y, panel.size.width, kPictureSheetTitleHeight), scale);
    const std::string& text = m_Pictures.empty() ? m_EmptyTitle : m_Title;
    TextRasterizer& raster = TextRasterizer::Shared();
    // Points to whole pixels: 15 points at scale 2 are 30 pixels.
    const int size = (int)std::lround(kTitlePoints * scale);
    raster.DrawLine(image, title.x + (title.width - raster.MeasureLine(text, size)) / 2, title.y + (title.height - raster.LineHeight(size)) / 2,
                    text, size, kTitleColor, title);

    const int shown = ShownCount();
    for (int i = 0; i < shown; ++i)
    {
        const PixelRect cell = SheetRectToPixels(CellFrame(i), scale);
        FillRect(image, kCellColor, cell.x, cell.y, cell.width, cell.height);
        // Cropped and scaled anew on each draw from the kept thumbnail, so the result fits the
        // cell's pixel size at the current scale. The cell colour stays visible where there is no
        // picture to copy.
        Blit(image, FillCell(m_Thumbnails[(size_t)i], cell.width, cell.height), cell.x, cell.y);
    }
    return image;
}

bool PictureSheetViewController::PresentFrom(ViewController& presenter) { return PresentSheet(*this, m_Sheet, presenter); }

void PictureSheetViewController::Dismiss() { DismissSheet(*this, m_Sheet); }

// Escape takes the same route as other choices, so after an earlier choice it changes nothing, yet
// the key still counts as handled.
bool PictureSheetViewController::HandleEscapeKey()
{
    // Choose may destroy this controller: nothing after it.
    m_Sheet.Choose(PictureSheetView::kCancelled);
    return true;
}
}
