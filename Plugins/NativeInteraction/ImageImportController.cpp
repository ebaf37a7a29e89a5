/*
 * Takes the user from a request to import a picture to a private copy of it on disk, and answers
 * the app with the copy's path. Control runs from the menu call through the permission check to
 * the library's picker, whose handler opens the asset, copies it in pieces and then closes the
 * picker. Each outcome of a pick sends one answer before the picker state is cleared, and an empty
 * answer covers both cancelling and failing. A refused permission is reported through the
 * permission flag instead. The constructor also registers the picture sheet that the library can
 * ask for, so the sheet exists as an option only once the instance has been made.
 */
#include "Plugins/NativeInteraction/ImageImportController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "Classes/Derud/DerudFolders.h"
#include "Classes/UI/DerudView.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/Sheet/PictureSheetView.h"
#include "Host/UI/Application.h"
#include "Host/UI/Window.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"
#include "Plugins/NativeInteraction/InteractionMessages.h"

// The extern declaration in the header is what gives this const pointer external linkage. The name
// is the same for every pick, so a new copy takes the place of the last one.
const char* const kPickedImageFileName = "TempFile.jpg";

namespace
{
// The asset's piece size: a picture of a few MiB crosses in a few reads.
constexpr size_t kChunkBytes = 1 << 20;

// Matched against the plain int from AuthorizationStatus, so the values matter. Restricted and
// denied are not named in the switch: they share its default branch with any other number.
enum LibraryStatus
{
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

// The picked path names nothing (deleted since, or on a volume gone away), as opposed to a
// file that is there but cannot be read.
bool IsNotThere(const std::string& path)
{
    // errno is read only after this stat has failed, so a value left by an earlier call cannot
    // decide the result.
    struct stat info;
    return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Fills the open descriptor `out` from the asset, and returns false with `error` handed on when a
// read or a write fails. It neither opens nor closes anything.
bool CopyAsset(host::PhotoAsset& asset, int out, std::string& error)
{
    std::vector<uint8_t> buffer(kChunkBytes);
    for (uint64_t offset = 0;;)
    {
        // Zero means the end and a negative count an error, so a short read is simply followed by
        // another. With full reads, a 2.5 MiB picture takes reads at offsets 0, 1 MiB and 2 MiB,
        // and a fourth that returns 0.
        const int64_t got = asset.GetBytes(buffer.data(), offset, buffer.size(), error);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        if (!host::WriteAllBytes(out, buffer.data(), size_t(got), error))
            return false;
        // Moves on by what was read, not by the buffer's size, so a short read leaves no gap in
        // the copy.
        offset += uint64_t(got);
    }
}
}

ImageImportController& ImageImportController::GetInstance()
{
    // The lock covers both the null check and the creation, so two first callers cannot make two
    // controllers. The instance is not deleted here, which keeps the `this` held by the sheet
    // presenter valid.
    static std::mutex lock;
    static ImageImportController* instance = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (instance == nullptr)
        instance = new ImageImportController();
    return *instance;
}

ImageImportController::ImageImportController()
{
    host::SetPictureSheetPresenter([this](const std::vector<std::string>& pictures, host::PhotoLibrary::PickHandler done) {
        return ShowPictureSheet(pictures, done);
    });
}

ImageImportController::~ImageImportController()
{
    // The presenter captured `this`, so it is withdrawn before the members go.
    host::SetPictureSheetPresenter(nullptr);
    if (m_PictureSheet)
        DerudRemoveTouchOverlay(&m_PictureSheet->GetSheet());
}

// Returns false, without calling `done`, when there is no root view controller or a sheet is
// already up. After true, `done` gets the chosen path, or an empty one for a cancelled sheet.
bool ImageImportController::ShowPictureSheet(const std::vector<std::string>& pictures, const std::function<void(const std::string&)>& done)
{
    host::Window* window = host::Application::Shared().GetKeyWindow();
    host::ViewController* presenter = window != nullptr ? window->GetRootViewController() : nullptr;
    // A non-null m_PictureSheet is the mark of a sheet being shown, so this test keeps a second
    // request from replacing a sheet still waiting for its answer.
    if (presenter == nullptr || m_PictureSheet)
    {
        DeviceLog("Photos: no picture sheet can be shown (%s)", presenter == nullptr ? "no window" : "one is already shown");
        return false;
    }
    DeviceLog("Photos: the picture sheet offers %d pictures", (int)pictures.size());
    m_PictureSheet = std::make_unique<host::PictureSheetViewController>(pictures, "Choose a Photo", "No photos in Pictures",
                                                                        [this, done](const std::string& path) {
                                                                            // The sheet goes first: the answer's work never runs under it.
                                                                            DerudRemoveTouchOverlay(&m_PictureSheet->GetSheet());
                                                                            m_PictureSheet.reset();
                                                                            DeviceLog("Photos: %s", path.empty() ? "the sheet was cancelled" : path.c_str());
                                                                            done(path);
                                                                        });
    m_PictureSheet->PresentFrom(*presenter);
    DerudAddTouchOverlay(&m_PictureSheet->GetSheet());
    return true;
}

std::string ImageImportController::TemporaryFolder()
{
    const char* caches = DerudCachesDir();
    if (caches == nullptr)
        return std::string();
    const std::string folder = std::string(caches) + "/tmp";
    std::error_code ignored;
    // A failure here needs no check of its own: mkdir makes only the last level, so it fails too
    // when the parent is absent, and the empty string is returned.
    std::filesystem::create_directories(caches, ignored);
    // A folder left from an earlier run is accepted. The mode given here does not change such a
    // folder, which is why chmod follows.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    // Picked pictures are the user's: nobody else on the machine reads them.
    ::chmod(folder.c_str(), 0700);
    return folder;
}

void ImageImportController::PresentImageImportMenu()
{
    DeviceLog("PresentImageImportMenu()");
    ShowImageImportMenu();
}

void ImageImportController::ShowImageImportMenu()
{
    // Assumed granted until a refusal clears it, so a new request also wipes out an earlier
    // refusal.
    mHasPhotoLibaryPermission = true;
    host::PhotoLibrary& library = host::GetPhotoLibrary();
    if (!library.IsAvailable())
    {
        SendImagePickerAnswer("");
        return;
    }
    int status = kAuthorized;
    // Only a library version below 8.0 is asked for its status: "7.1" goes through the switch with
    // the real value, while "9.0" keeps kAuthorized and goes straight to the picker.
    if (host::CompareSystemVersions(library.SystemVersion(), "8.0") < 0)
    {
        DeviceLog("IOS 7");
        status = library.AuthorizationStatus();
    }
    switch (status)
    {
    case kAuthorized:
        Present();
        break;
    case kNotDetermined:
        library.RequestAuthorization([this](bool granted) {
            if (granted)
                Present();
            else
            {
                DeviceLog("Grant permission to your photos.");
                mHasPhotoLibaryPermission = false;
            }
        });
        break;
    default:
        DeviceLog("Grant permission to your photos.");
        mHasPhotoLibaryPermission = false;
        break;
    }
}

void ImageImportController::Present()
{
    DeviceLog("ShowImageImportMenu()");
    DeviceLog("Setting modalPresentationStyle");
    DeviceLog("Setting sourceType");
    DeviceLog("Setting delegate");
    DeviceLog("Calling presentViewController");
    // Set before the picker is asked for, so that finishAndUpdate, reached from the handler, has
    // the last word on the flag.
    imagePickerController = true;
    host::GetPhotoLibrary().PresentImagePicker([this](const std::string& path) { OnPicked(path); });
}

void ImageImportController::OnPicked(const std::string& path)
{
    if (path.empty())
    {
        DeviceLog("Image Picker cancel delegate");
        SendImagePickerAnswer("");
        finishAndUpdate();
        return;
    }
    DeviceLog("Image Picker delegate");
    std::string error;
    std::unique_ptr<host::PhotoAsset> asset = host::GetPhotoLibrary().OpenAsset(path, error);
    // Opening is tried first, and the path is examined only after that fails, to tell a vanished
    // file from an unreadable one. Both end in the empty answer; just the log differs.
    if (!asset && IsNotThere(path))
    {
        DeviceLog("Success");
        DeviceLog("Looks like the file is not really there. Attempting alternate photo stream image retrieval.");
        // This machine keeps no photo stream, so the search finds nothing. The picker closed
        // with the pick, so nobody could pick again: the request is answered here.
        SendImagePickerAnswer("");
        finishAndUpdate();
        return;
    }
    if (!asset)
    {
        DeviceLog("%s", error.c_str());
        SendImagePickerAnswer("");
        finishAndUpdate();
        return;
    }
    DeviceLog("Success");
    selectImage(*asset, path);
}

void ImageImportController::selectImage(host::PhotoAsset& asset, const std::string& description)
{
    const std::string written = writeVideoFileIntoTemp(kPickedImageFileName, asset, description);
    DeviceLog("Selected image URL: %s", written.empty() ? "(null)" : written.c_str());
    SendImagePickerAnswer(written.c_str());
    finishAndUpdate();
}

// Copies whatever asset it is given, picture or not; `description` is used for the log alone.
std::string ImageImportController::writeVideoFileIntoTemp(const std::string& fileName, host::PhotoAsset& asset,
                                                          const std::string& description)
{
    const std::string folder = TemporaryFolder();
    const std::string path = folder + "/" + fileName;
    DeviceLog("Rep: %s", description.c_str());
    DeviceLog("Writing to %s", path.c_str());
    // An empty asset is logged but not refused: if its first read returns 0, an empty file counts
    // as a full copy and its path is returned.
    if (asset.Size() == 0)
        DeviceLog("File size is 0!");
    std::string error;
    // Without a folder, `path` would be "/TempFile.jpg" at the root of the disk, so the write is
    // skipped and ENOENT stands in as its result.
    const int code = folder.empty() ? ENOENT
                                    : host::WriteThroughPart(path, host::PartRename::kReplace,
                                                             [&](int out, std::string& why) { return CopyAsset(asset, out, why); }, error);
    if (code == 0)
        return path;
    if (code == EIO)
        DeviceLog("Can not copy the picture: %s", error.c_str());
    else
        DeviceLog("Can not create tmp file.");
    return std::string();
}

void ImageImportController::finishAndUpdate()
{
    DeviceLog("finishAndUpdate");
    host::GetPhotoLibrary().DismissImagePicker();
    imagePickerController = false;
}
