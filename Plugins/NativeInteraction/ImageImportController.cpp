#include "Plugins/NativeInteraction/ImageImportController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "Classes/Derud/DerudFolders.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"
#include "Plugins/NativeInteraction/InteractionMessages.h"

const char* const kPickedImageFileName = "TempFile.jpg";

namespace
{
// The asset's piece size: a picture of a few MiB crosses in a few reads.
constexpr size_t kChunkBytes = 1 << 20;

enum LibraryStatus
{
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

bool CopyAsset(host::PhotoAsset& asset, int out, std::string& error)
{
    std::vector<uint8_t> buffer(kChunkBytes);
    for (uint64_t offset = 0;;)
    {
        const int64_t got = asset.GetBytes(buffer.data(), offset, buffer.size(), error);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        if (!host::WriteAllBytes(out, buffer.data(), size_t(got), error))
            return false;
        offset += uint64_t(got);
    }
}
}

ImageImportController& ImageImportController::GetInstance()
{
    static std::mutex lock;
    static ImageImportController* instance = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (instance == nullptr)
        instance = new ImageImportController();
    return *instance;
}

std::string ImageImportController::TemporaryFolder()
{
    const char* caches = DerudCachesDir();
    if (caches == nullptr)
        return std::string();
    const std::string folder = std::string(caches) + "/tmp";
    std::error_code ignored;
    std::filesystem::create_directories(caches, ignored);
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
    mHasPhotoLibaryPermission = true;
    host::PhotoLibrary& library = host::GetPhotoLibrary();
    if (!library.IsAvailable())
    {
        SendImagePickerAnswer("");
        return;
    }
    int status = kAuthorized;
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

std::string ImageImportController::writeVideoFileIntoTemp(const std::string& fileName, host::PhotoAsset& asset,
                                                          const std::string& description)
{
    const std::string folder = TemporaryFolder();
    const std::string path = folder + "/" + fileName;
    DeviceLog("Rep: %s", description.c_str());
    DeviceLog("Writing to %s", path.c_str());
    if (asset.Size() == 0)
        DeviceLog("File size is 0!");
    std::string error;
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
