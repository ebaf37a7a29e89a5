#pragma once

#include <memory>
#include <string>

#include "Host/Camera/Camera.h"
#include "Host/MoviePlayer/MovieFile.h"
#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/View.h"

// What shows a player's picture: on each display refresh the frame at the player's current
// time becomes the image of a picture view laid over the given view by the gravity (the view's
// background colour shows around it and until the first frame; a filling picture reaches past
// the view, as far as the window shows it). Frames are decoded on the main thread as the
// time passes them; a seek back starts the file again from its beginning.
//
// Main thread only.
namespace host
{
// The frames of one movie file by presentation time.
class MovieFrameSource
{
public:
    // False with the reason when the file cannot be read or holds no video.
    bool Open(const std::string& location, std::string* error);
    bool IsOpen() const { return m_File != nullptr; }
    // The last frame whose time is not past `seconds` (the last frame once the file ended);
    // null before the first frame. The same image until a later frame is due.
    std::shared_ptr<const Image> FrameAt(double seconds);

private:
    bool Restart(std::string* error);

    std::string m_Location;
    std::unique_ptr<MovieFile> m_File;
    CameraFramePtr m_Next;          // decoded, not yet due
    double m_NextSeconds = 0.0;
    bool m_Ended = false;
    std::shared_ptr<const Image> m_Current;
    double m_CurrentSeconds = -1.0;
};

class PlayerLayer
{
public:
    enum Gravity
    {
        kGravityResize,      // stretched over the view
        kGravityAspect,      // whole, centred, as large as the view allows
        kGravityAspectFill,  // covering the view, centred
        kGravityNaturalSize, // its own size in points, centred
    };

    explicit PlayerLayer(View& view);
    ~PlayerLayer();
    PlayerLayer(const PlayerLayer&) = delete;
    PlayerLayer& operator=(const PlayerLayer&) = delete;

    // Null stops showing (the view keeps its last image).
    void SetPlayer(MoviePlayer* player);
    void SetGravity(Gravity gravity) { m_Gravity = gravity; }
    Gravity GetGravity() const { return m_Gravity; }
    // One refresh's work, the display link's action.
    void Update();
    // The subview the picture shows in (added to the view with the first player).
    View& GetPictureView() { return m_Picture; }

    // The picture's frame in a view of `bounds` for a picture of `width` x `height` pixels.
    static Rect PictureFrame(Gravity gravity, const Rect& bounds, float width, float height);

private:
    View& m_View;
    View m_Picture;
    Gravity m_Gravity = kGravityAspect;
    MoviePlayer* m_Player = nullptr;
    std::shared_ptr<MovieAsset> m_Asset;  // the asset the source reads
    MovieFrameSource m_Source;
    DisplayLink m_Link;
    bool m_Linked = false;
};
}
