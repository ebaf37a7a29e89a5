#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class PhotoAsset;
class PictureSheetViewController;
}

// The image import plug-in's controller: asks for photo-library access when needed, shows the
// picker of the library in use (host::GetPhotoLibrary) and copies the picked picture's bytes,
// unchanged, to "TempFile.jpg" in the temporary folder, answering the app with its path (or the
// empty text) as "ImagePickerCompleted". One process-wide instance, made on first use under a
// lock.
//
// The copy is written whole or not at all: a read error part way removes what was written and
// answers the empty text (the platform's answered the path of the partial file). A device
// without a photo library answers the empty text at once, so the app's request is never left
// unanswered; so does a picked file that is not there, since this machine has no photo stream
// to look for it in and the picker has already closed.
//
// When the library's picker has no file chooser to show (no desktop portal), it asks this
// controller for the host's picture sheet over the key window (installed as the library's sheet
// presenter); the sheet takes the game view's touches while it is up.
//
// Threads: main thread; the picker and the permission question answer on the main queue.
class ImageImportController
{
public:
    static ImageImportController& GetInstance();

    void PresentImageImportMenu();
    void ShowImageImportMenu();
    bool HasPhotoLibaryPermission() const { return mHasPhotoLibaryPermission; }
    bool IsPickerShown() const { return imagePickerController; }
    // The picture sheet while it is shown, else null.
    host::PictureSheetViewController* GetPictureSheet() const { return m_PictureSheet.get(); }

    // The temporary folder (the caches folder's "tmp", made with mode 0700); empty without one.
    static std::string TemporaryFolder();
    // Writes the asset's bytes to `fileName` in the temporary folder in 1 MiB reads until one
    // returns 0; the written path, or empty when nothing whole could be written.
    std::string writeVideoFileIntoTemp(const std::string& fileName, host::PhotoAsset& asset, const std::string& description);

private:
    ImageImportController();
    ~ImageImportController();
    bool ShowPictureSheet(const std::vector<std::string>& pictures, const std::function<void(const std::string&)>& done);
    void Present();
    void OnPicked(const std::string& path);
    void selectImage(host::PhotoAsset& asset, const std::string& description);
    void finishAndUpdate();

    bool mHasPhotoLibaryPermission = false;
    bool imagePickerController = false;   // a picker is shown
    std::unique_ptr<host::PictureSheetViewController> m_PictureSheet;
};

// The picked picture's file name in the temporary folder.
extern const char* const kPickedImageFileName;
