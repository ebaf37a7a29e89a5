/*
 * Keeps a picture view in step with a player's clock. Update waits for a ready item, reopens the
 * frame source when the asset has changed, asks it for the frame at the current time and lays out
 * the picture. The source decodes one frame beyond that time and holds it for a later call.
 */
#include "Host/MoviePlayer/PlayerLayer.h"

#include <algorithm>

namespace host
{
namespace
{
// Taken by value: a caller that moves in its last reference leaves the count at 1, which opens the
// in-place path.
std::shared_ptr<const Image> ToImage(CameraFramePtr frame)
{
    auto image = std::make_shared<Image>();
    image->width = frame->width;
    image->height = frame->height;
    const size_t row = (size_t)frame->width * 4;
    // The buffer becomes the image as it is, so its rows must be tight: 256 bytes for a width of
    // 64.
    if (frame.use_count() == 1 && frame->bytesPerRow == row && frame->bgra.size() == row * frame->height)
    {
        // Nobody else holds the decoded frame (the decoder made it, not const): its pixels turn
        // RGBA where they are and become the image, rather than beside a second copy. The frame
        // goes back to its pool without them.
        image->rgba.swap(const_cast<CameraFrame&>(*frame).bgra);
        uint8_t* p = image->rgba.data();
        for (size_t i = 0, n = image->rgba.size(); i < n; i += 4)
        {
            std::swap(p[i], p[i + 2]);
            p[i + 3] = 255;
        }
        return image;
    }
    image->rgba.resize(row * frame->height);
    uint8_t* out = image->rgba.data();
    for (int y = 0; y < frame->height; ++y)
    {
        const uint8_t* in = frame->bgra.data() + (size_t)y * frame->bytesPerRow;
        for (int x = 0; x < frame->width; ++x, in += 4, out += 4)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return image;
}
}

bool MovieFrameSource::Open(const std::string& location, std::string* error)
{
    m_Location = location;
    m_Current.reset();
    // Below any real time, so a first request at 0 is not taken for a step back.
    m_CurrentSeconds = -1.0;
    if (!Restart(error))
    {
        m_File.reset();
        return false;
    }
    return true;
}

// Leaves m_Current alone, so the old picture survives a step back. A failure can leave m_File set;
// both callers reset it.
bool MovieFrameSource::Restart(std::string* error)
{
    m_File = std::make_unique<MovieFile>();
    m_Next.reset();
    m_Ended = false;
    if (!m_File->Open(m_Location, error))
        return false;
    if (!m_File->HasVideo())
    {
        if (error)
            *error = "no video track";
        return false;
    }
    return m_File->StartDecoding(error);
}

std::shared_ptr<const Image> MovieFrameSource::FrameAt(double seconds)
{
    if (!m_File)
        return m_Current;
    // Decoding only runs forward: with the frame of 0.7 showing, a request for 0.3 starts over and
    // decodes up to 0.3 again.
    if (seconds < m_CurrentSeconds)
    {
        std::string error;
        if (!Restart(&error))
        {
            m_File.reset();
            return m_Current;
        }
        m_CurrentSeconds = -1.0;
    }
    // Only the last due frame is converted: frames skipped over cost their decoding alone.
    CameraFramePtr due;
    double dueSeconds = 0.0;
    for (;;)
    {
        if (!m_Next && !m_Ended)
        {
            std::string error;
            if (!m_File->DecodeNext(&m_Next, &m_NextSeconds, &error))
            {
                m_Next.reset();
                m_Ended = true;  // the end, or a damaged frame: the picture stays as it is
            }
        }
        // With frames a tenth apart and 0.25 asked for, 0.0, 0.1 and 0.2 pass through due and 0.3
        // waits in m_Next.
        if (!m_Next || m_NextSeconds > seconds)
            break;
        due = std::move(m_Next);
        dueSeconds = m_NextSeconds;
        m_Next.reset();
    }
    if (due)
    {
        m_Current = ToImage(std::move(due));
        m_CurrentSeconds = dueSeconds;
    }
    return m_Current;
}

PlayerLayer::PlayerLayer(View& view) : m_View(view), m_Link([this] { Update(); }) {}

PlayerLayer::~PlayerLayer()
{
    // The link's action captures this, so it must leave the run loop before the members are
    // destroyed.
    if (m_Linked)
        RunLoop::Main().RemoveDisplayLink(&m_Link);
    m_Picture.RemoveFromSuperview();
}

// A 64 x 48 picture in a 320 x 480 view has ratios 5 and 10: aspect gives 320 x 240 at (0, 120),
// aspect fill 640 x 480 at (-160, 0).
Rect PlayerLayer::PictureFrame(Gravity gravity, const Rect& bounds, float width, float height)
{
    const float w = bounds.size.width, h = bounds.size.height;
    if (gravity == kGravityResize || width <= 0.0f || height <= 0.0f)
        return bounds;
    float scale = 1.0f;
    if (gravity == kGravityAspect)
        scale = std::min(w / width, h / height);
    else if (gravity == kGravityAspectFill)
        scale = std::max(w / width, h / height);
    const float pw = width * scale, ph = height * scale;
    return MakeRect((w - pw) * 0.5f, (h - ph) * 0.5f, pw, ph);
}

void PlayerLayer::SetPlayer(MoviePlayer* player)
{
    m_Player = player;
    if (player && !m_Picture.GetSuperview())
        m_View.AddSubview(&m_Picture);
    // m_Linked keeps a change from one player to another from adding the link twice.
    if (player && !m_Linked)
        RunLoop::Main().AddDisplayLink(&m_Link);
    else if (!player && m_Linked)
        RunLoop::Main().RemoveDisplayLink(&m_Link);
    m_Linked = player != nullptr;
}

void PlayerLayer::Update()
{
    MoviePlayerItem* item = m_Player ? m_Player->GetCurrentItem() : nullptr;
    if (!item || item->GetStatus() != MoviePlayerItem::kStatusReadyToPlay)
        return;
    if (item->GetAsset() != m_Asset)
    {
        // Stored before the open, so an unreadable asset is tried once and not again at each
        // refresh.
        m_Asset = item->GetAsset();
        std::string error;
        m_Source.Open(m_Asset->GetLocation(), &error);  // unreadable: the background stays
    }
    std::shared_ptr<const Image> frame = m_Source.FrameAt(m_Player->GetCurrentTime().Seconds());
    if (!frame)
        return;
    if (frame != m_Picture.GetImage())
        m_Picture.SetImage(frame);
    // The view may have turned or grown since the last refresh.
    m_Picture.SetFrame(PictureFrame(m_Gravity, m_View.GetBounds(), (float)frame->width, (float)frame->height));
}
}
