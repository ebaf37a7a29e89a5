#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/PhotoLibrary/UserFolders.h"

// The photo library: the user's Videos and Pictures folders, the permission to read them, the
// image picker and the pictures it picks. One interface, chosen once with SetPhotoLibrary: the
// machine's (the XDG folders; the picker is the desktop portal's file chooser in a window, the
// host's picture sheet when no portal answers, and the headless choice `-pick-image PATH|cancel`
// without a window) and TestPhotoLibrary, whose test chooses folders, permission, system version
// and picks.
//
// Threads: main thread, except PhotoAsset reads (any one thread at a time).
namespace host
{
// The largest picture the picker hands over: anything bigger is no photo of this app's.
constexpr uint64_t kMaxPickedImageBytes = 64ull << 20;

// The stored bytes of a picked picture, read in pieces.
class PhotoAsset
{
public:
    virtual ~PhotoAsset() = default;
    virtual uint64_t Size() = 0;
    // Up to `length` bytes from `offset` into `buffer`: the count (0 at the end), or -1 with
    // `error` on a read error.
    virtual int64_t GetBytes(uint8_t* buffer, uint64_t offset, size_t length, std::string& error) = 0;
};

// A picture file: a regular file (FIFOs and devices refused) of at most kMaxPickedImageBytes;
// null with `error` otherwise.
std::unique_ptr<PhotoAsset> OpenFilePhotoAsset(const std::string& path, std::string& error);

class PhotoLibrary
{
public:
    // The picked file's path, or empty when the user cancelled.
    typedef std::function<void(const std::string& path)> PickHandler;

    virtual ~PhotoLibrary() = default;
    virtual UserFolders Folders() { return MachineUserFolders(); }
    // Whether the device has a photo library at all.
    virtual bool IsAvailable() { return true; }
    // 0 not determined, 1 restricted, 2 denied, 3 authorised: 3 when the Pictures folder can be
    // listed and read, else 2 (a missing folder included).
    virtual int AuthorizationStatus();
    // Asks the user; `done` runs on the main queue with the answer. The machine asks nobody.
    virtual void RequestAuthorization(std::function<void(bool granted)> done);
    // The system version the permission rules compare ("9.1").
    virtual std::string SystemVersion() { return "9.1"; }
    // Shows the picker; `done` runs later on the main queue, once. The machine's: the headless
    // choice when one was set or there is no window (SetImagePickerParentWindow); else the
    // portal's file chooser over the window, filtered to pictures and opened in the Pictures
    // folder; when no portal answers, the picture sheet (SetPictureSheetPresenter) of the
    // Pictures folder's JPEG and PNG files, newest first; without a presenter, a cancel.
    virtual void PresentImagePicker(PickHandler done);
    virtual void DismissImagePicker() {}
    virtual std::unique_ptr<PhotoAsset> OpenAsset(const std::string& path, std::string& error)
    {
        return OpenFilePhotoAsset(path, error);
    }
};

// The library in use; never null (the machine's when none is set). Not owned.
PhotoLibrary& GetPhotoLibrary();
void SetPhotoLibrary(PhotoLibrary* library);

// The window the picker's dialog belongs to, as the portal names windows ("x11:<hex id>"); set
// by the shell once its window is up. Without one the picker answers the headless choice.
void SetImagePickerParentWindow(const std::string& parent);

// Shows the host's sheet of `pictures` (paths, in the order to show) over the window and calls
// `done` once with the picked path, or "" when cancelled; false when it cannot be shown. Set by
// whoever owns the window's touches (the interaction plug-in).
typedef std::function<bool(const std::vector<std::string>& pictures, PhotoLibrary::PickHandler done)> PictureSheetPresenter;
void SetPictureSheetPresenter(PictureSheetPresenter presenter);

// The most pictures the sheet is given: more than a screen shows (two rows of six on a phone's
// landscape screen), few enough to decode their thumbnails without holding the frame long.
constexpr size_t kPictureSheetLargest = 24;

// The JPEG and PNG files of `folder` (by extension, any case; regular files only, not its
// subfolders), newest first by modification time, equal times by name; at most `largest`.
std::vector<std::string> ListPicturesNewestFirst(const std::string& folder, size_t largest = kPictureSheetLargest);

// The machine picker's headless answer: a path, or "cancel"; empty (the default) cancels too,
// since no picker can be shown without a window.
void SetHeadlessImagePick(const std::string& answer);

class TestPhotoLibrary : public PhotoLibrary
{
public:
    UserFolders Folders() override { return folders; }
    bool IsAvailable() override { return available; }
    int AuthorizationStatus() override { return status; }
    // Answers with `requestAnswer` and turns the status to 3 or 2.
    void RequestAuthorization(std::function<void(bool granted)> done) override;
    std::string SystemVersion() override { return systemVersion; }
    // Answers `pick` ("" cancels) on the main queue; counts presentations.
    void PresentImagePicker(PickHandler done) override;
    void DismissImagePicker() override { ++dismissed; }
    // The file's asset, failing its reads from chunk `failReadAt` on (-1: never) and counting
    // its reads.
    std::unique_ptr<PhotoAsset> OpenAsset(const std::string& path, std::string& error) override;

    UserFolders folders;
    bool available = true;
    int status = 3;
    bool requestAnswer = true;
    std::string systemVersion = "9.1";
    std::string pick;
    int failReadAt = -1;

    int presented = 0;
    int dismissed = 0;
    int requests = 0;
    std::shared_ptr<int> reads = std::make_shared<int>(0);   // GetBytes calls of every asset opened
};

// Compares dotted version numbers numerically ("10.0" > "8.0"): negative, 0 or positive.
int CompareSystemVersions(const std::string& a, const std::string& b);
}
