#pragma once

// The error texts of the video writer, its queue and the mixing stages, in one table.
namespace host
{
namespace EncodingTexts
{
constexpr const char* kFinished = "the movie is already finished";
constexpr const char* kBadFrame = "a frame needs its pixels, a duration of at least one frame and a time after the last frame's";
constexpr const char* kMuxerNotMade = "the QuickTime muxer cannot be made";
constexpr const char* kHeaderNotWritten = "the movie header cannot be written";
constexpr const char* kTrailerNotWritten = "the movie trailer cannot be written";
constexpr const char* kPictureBufferNotMade = "the picture buffer cannot be made";
constexpr const char* kFrameNotEncoded = "the frame cannot be encoded";
constexpr const char* kSoundNotWritten = "the sound cannot be written";
}
}
