#pragma once

#include <string>
#include <vector>

#include "Host/Camera/Camera.h"
#include "Host/Camera/FileCameraFocus.h"

// The "File Camera": the camera of headless runs and tests. Its frames are the images of a
// folder in name order (PNG or JPEG, repeated from the first after the last), or, without a
// folder or without a readable image in it, a generated scene that depends on the frame number
// only. It has no clock: each Tick() of the backend makes one frame for every running session.
//
// Every preset can be set (the scene is drawn at the preset's size, 1280 x 720 by default;
// images keep their own size). The frame-rate ranges are [1, 30] and [30, 60].
namespace host
{
// The generated scene of frame `frame`, width x height BGRA, rows top-down (bytesPerRow =
// width * 4):
// - the upper three quarters: eight vertical bars, left to right white, yellow, cyan, green,
//   magenta, red, blue, black;
// - the lower quarter grey (64, 64, 64), with a white square of side height / 8 at its top whose
//   left edge is at (frame * 16) modulo (width - side);
// - the last height / 16 rows: 32 cells of width / 32 pixels, cell k white when bit k of the
//   frame number is set, else black (the least significant bit on the left).
// Sizes below 32 x 16 give only the bars.
void DrawFileCameraScene(uint32_t frame, int width, int height, std::vector<uint8_t>& bgra);

class FileCameraBackend : public CameraBackend
{
public:
    static constexpr const char* kName = "File Camera";
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // `folder` empty: the generated scene.
    explicit FileCameraBackend(std::string folder = std::string()) : m_Folder(std::move(folder)) {}
    ~FileCameraBackend() override;

    int DeviceCount() override { return 1; }
    CameraDeviceInfo DeviceInfo(int index) override;
    std::unique_ptr<CameraSession> Open(int index, CameraOpenResult& result) override;
    // Main thread: one frame for every running session, queued to the main dispatch queue.
    void Tick() override;
    CameraFocus* Focus(int index) override { return index == 0 ? &m_Focus : nullptr; }
    // The camera's focus, for tests to set and read.
    FileCameraFocus& GetFocus() { return m_Focus; }

    class Session;

private:
    friend class Session;
    std::string m_Folder;
    std::vector<Session*> m_Sessions;
    FileCameraFocus m_Focus;
};

// The images of `folder` as frames, in name order; files that are not a readable PNG or JPEG
// are skipped with a warning naming them. Empty when the folder is missing or has none.
std::vector<CameraFramePtr> LoadCameraFolder(const std::string& folder);
}
