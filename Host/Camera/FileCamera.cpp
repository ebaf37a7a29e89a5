/*
 * Turns a folder of pictures, or a drawn test scene, into camera frames at the pace of the
 * backend's ticks. The backend keeps plain pointers to its open sessions, and a tick visits each
 * one; a running session fills a recycled frame, numbers it and passes it on through the queued
 * session it derives from. Pictures are decoded once, at a session's first start, and copied per
 * frame afterwards. A session and its backend may be destroyed in either order, because each side
 * clears the link the other holds.
 */
#include "Host/Camera/FileCamera.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Host/Camera/PixelConversion.h"
#include "Host/Log/HostLog.h"
#include "Host/UI/ImageFile.h"

namespace host
{
void DrawFileCameraScene(uint32_t frame, int width, int height, std::vector<uint8_t>& bgra)
{
    // Bars run from bright to dark so that a mixed-up channel order or a mirrored row shows at
    // once.
    static const uint8_t kBars[8][3] = {// blue, green, red
                                        {255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                        {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    // Resized before the size check, so a zero or negative size leaves an empty buffer instead of
    // the previous picture. The product is taken in size_t, as it could overflow an int.
    bgra.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 0);
    if (width <= 0 || height <= 0)
        return;
    const bool detail = width >= 32 && height >= 16;
    const int band = detail ? height * 3 / 4 : height;
    const int side = height / 8;
    // The modulo keeps the whole square inside the row. At 1280 x 720 the side is 90, so the left
    // edge runs from 0 to 1189 and frame 75 puts it at 1200 % 1190 = 10. The width test keeps the
    // divisor above zero.
    const int squareX = detail && width > side ? int((uint64_t(frame) * 16) % uint64_t(width - side)) : 0;
    // Below 32 pixels of width the cell is 0, but then the bars cover every row and the division
    // by it further down is not reached.
    const int bitsTop = height - height / 16, cell = width / 32;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = bgra.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = row + size_t(x) * 4;
            uint8_t b, g, r;
            if (y < band)
            {
                // Multiplying before dividing spreads the rounding over the bars: at width 1280, x
                // = 159 gives bar 0 and x = 160 gives bar 1.
                const uint8_t* bar = kBars[size_t(x) * 8 / size_t(width)];
                b = bar[0], g = bar[1], r = bar[2];
            }
            else if (y >= bitsTop && x < cell * 32)
            {
                const bool set = (frame >> (x / cell)) & 1u;
                b = g = r = set ? 255 : 0;
            }
            else if (y < band + side && x >= squareX && x < squareX + side)
                b = g = r = 255;
            else
                b = g = r = 64;
            p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
        }
    }
}

namespace
{
bool HasPrefix(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The type is taken from the leading bytes, not from the file name. A file that cannot be opened
// reads as empty and is reported as neither format.
bool LoadCameraImage(const std::string& path, CameraFrame& frame, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (HasPrefix(bytes, {0xFF, 0xD8}))
        return DecodeJPEGToBGRA(bytes.data(), bytes.size(), frame, error);
    if (!HasPrefix(bytes, {0x89, 'P', 'N', 'G'}))
    {
        error = "neither a PNG nor a JPEG image";
        return false;
    }
    Image image;
    if (!LoadImagePNG(path, image, error))
        return false;
    frame.width = image.width;
    frame.height = image.height;
    frame.bytesPerRow = size_t(image.width) * 4;
    frame.bgra.resize(image.rgba.size());
    // The PNG loader gives red first and frames want blue first, so bytes 0 and 2 of each pixel
    // change places.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    {
        frame.bgra[i] = image.rgba[i + 2];
        frame.bgra[i + 1] = image.rgba[i + 1];
        frame.bgra[i + 2] = image.rgba[i];
        frame.bgra[i + 3] = image.rgba[i + 3];
    }
    return true;
}
}

std::vector<CameraFramePtr> LoadCameraFolder(const std::string& folder)
{
    std::vector<CameraFramePtr> frames;
    std::error_code code;
    // The error code overload makes a missing folder answer false instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, code))
        return frames;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
        if (entry.is_regular_file(code))
            paths.push_back(entry.path().string());
    // Directory order is unspecified, so sorting makes runs repeatable. The order is by character:
    // 10.png comes before 2.png.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
    {
        auto frame = std::make_shared<CameraFrame>();
        std::string error;
        if (LoadCameraImage(path, *frame, error))
            frames.push_back(std::move(frame));
        else
            HostLogWarning("File Camera: skipping " + path + ": " + error);
    }
    return frames;
}

// One opened file camera, with its own pictures, size and frame counter, so that two sessions of a
// backend do not affect each other's sequence.
class FileCameraBackend::Session : public QueuedFrameSession
{
public:
    explicit Session(FileCameraBackend& owner) : m_Owner(&owner) { owner.m_Sessions.push_back(this); }
    ~Session() override
    {
        StopRunning();
        if (m_Owner)
            std::erase(m_Owner->m_Sessions, this);
    }

    bool CanSetPreset(int width, int height) override { return width > 0 && height > 0; }
    void SetPreset(int width, int height) override
    {
        // Both sides fall back together: 640 x 0 becomes 1280 x 720, not 640 x 720.
        m_Width = width > 0 && height > 0 ? width : kDefaultWidth;
        m_Height = width > 0 && height > 0 ? height : kDefaultHeight;
    }
    bool HasActiveFormat() override { return true; }
    std::vector<FrameRateRange> SupportedFrameRateRanges() override
    {
        // The arguments are frame durations, longest first: 1/1 s to 1/30 s means 1 to 30 frames
        // per second.
        return {MakeFrameRateRange({1, 1}, {1, 30}), MakeFrameRateRange({1, 30}, {1, 60})};
    }
    void SetActiveFrameDurations(FrameDuration minDuration, FrameDuration) override { m_MinDuration = minDuration; }
    bool StartRunning(FrameHandler handler) override
    {
        // A flag rather than an empty list marks the load as done, so a folder without pictures is
        // not scanned again at every start. Files added later are not seen by this session.
        if (!m_Loaded && m_Owner)
        {
            m_Images = LoadCameraFolder(m_Owner->m_Folder);
            m_Loaded = true;
        }
        return QueuedFrameSession::StartRunning(std::move(handler));
    }

    void Tick()
    {
        if (!IsRunning())
            return;
        // Counts only ticks made while running and is not reset by a restart, so numbers keep
        // rising over a stop.
        const uint64_t sequence = m_Next++;
        if (!m_Images.empty())
        {
            // The picture is copied because it is shared by later rounds. The number is set after
            // the copy, which would overwrite it. With 3 pictures, sequence 4 shows index 1.
            std::shared_ptr<CameraFrame> frame = UnheldFrame();
            *frame = *m_Images[sequence % m_Images.size()];
            frame->sequence = sequence;
            Deliver(std::move(frame));
            return;
        }
        std::shared_ptr<CameraFrame> frame = UnheldFrame();
        frame->width = m_Width;
        frame->height = m_Height;
        frame->bytesPerRow = size_t(m_Width) * 4;
        frame->sequence = sequence;
        DrawFileCameraScene(uint32_t(sequence), m_Width, m_Height, frame->bgra);
        Deliver(std::move(frame));
    }

    void Orphan() { m_Owner = nullptr; }

private:
    // A frame a tick may fill: one of the few it made before that no one holds any more (the
    // mailbox keeps the latest, the handler the one it works on), else a new one. A frame-sized
    // buffer made and freed at every refresh is mapped and faulted in anew each time.
    std::shared_ptr<CameraFrame> UnheldFrame()
    {
        // A count of 1 means that only this list holds the frame. The returned copy raises it to
        // 2, so the frame cannot be handed out again before its holders let go.
        for (const std::shared_ptr<CameraFrame>& frame : m_Frames)
            if (frame.use_count() == 1)
            {
                // The last holder's reads happen before its release of the frame.
                std::atomic_thread_fence(std::memory_order_acquire);
                return frame;
            }
        auto frame = std::make_shared<CameraFrame>();
        // With three frames kept and all of them held, the extra one is not remembered and is
        // freed by its last holder.
        if (m_Frames.size() < kKeptFrames)
            m_Frames.push_back(frame);
        return frame;
    }

    static constexpr size_t kKeptFrames = 3;
    std::vector<std::shared_ptr<CameraFrame>> m_Frames;
    FileCameraBackend* m_Owner;
    std::vector<CameraFramePtr> m_Images;
    bool m_Loaded = false;
    int m_Width = kDefaultWidth;
    int m_Height = kDefaultHeight;
    FrameDuration m_MinDuration;
    uint64_t m_Next = 0;
};

// Sessions belong to the callers of Open and may outlive the backend; without this their
// destructors would reach into a destroyed list.
FileCameraBackend::~FileCameraBackend()
{
    for (Session* session : m_Sessions)
        session->Orphan();
}

CameraDeviceInfo FileCameraBackend::DeviceInfo(int index)
{
    CameraDeviceInfo info;
    if (index == 0)
        info.name = kName;
    return info;
}

std::unique_ptr<CameraSession> FileCameraBackend::Open(int index, CameraOpenResult& result)
{
    if (index != 0)
    {
        result = CameraOpenResult::kFailed;
        return nullptr;
    }
    result = CameraOpenResult::kOpened;
    return std::make_unique<Session>(*this);
}

void FileCameraBackend::Tick()
{
    // Handlers never run inside the tick (frames go through the main queue), so the list cannot
    // change under the loop.
    for (Session* session : m_Sessions)
        session->Tick();
}
}
