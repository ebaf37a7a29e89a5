/*
 * Exports files for the app: a video to the photo album, a PDF to the documents folder, or any
 * regular file through a share sheet. The album and PDF requests report their outcome by message.
 * A share request first returns whether the sheet is up, and the message comes once a row is
 * chosen. The share sheet and the document controller are owned here, and a non-null m_ShareSheet
 * means that one is showing. The touch overlay has to be added and removed in step with that
 * sheet.
 */
#include "Plugins/NativeInteraction/InteractionController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DerudFolders.h"
#include "Classes/UI/DerudView.h"
#include "Host/PhotoLibrary/AlbumSave.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/Sheet/HeadlessSheetChoice.h"
#include "Host/Sheet/SheetView.h"
#include "Host/UI/Application.h"
#include "Host/UI/ViewController.h"
#include "Host/UI/Window.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"
#include "Plugins/NativeInteraction/InteractionMessages.h"
#include "Plugins/NativeInteraction/ShareActivities.h"

namespace
{
const char kPDFExportName[] = "MovieExport.pdf";

// The view controller a document preview is presented from; main thread only.
std::unique_ptr<host::ViewController> mInteractionViewController;

// An empty error text means success; this turns it into the word the app receives.
void OnAlbumSaveFinished(const std::string& error)
{
    DeviceLog("Finished saving video with error: %s", error.empty() ? "(null)" : error.c_str());
    SendAlbumSaveAnswer(error.empty() ? "success" : "failure");
}

// The source is opened before the destination is touched, so a missing or unreadable source leaves
// an earlier export as it was. The descriptor belongs to this function and is closed whether or
// not the copy worked.
bool CopyPDF(const std::string& source, const std::string& destination)
{
    uint64_t size = 0;
    std::string error;
    const int in = host::OpenRegularFileForReading(source, UINT64_MAX, size, error);
    if (in < 0)
        return false;
    const int code = host::WriteThroughPart(destination, host::PartRename::kReplace,
                                            [in](int out, std::string& why) { return host::CopyDescriptor(in, out, why); }, error);
    ::close(in);
    return code == 0;
}
}

InteractionController::InteractionController() = default;
InteractionController::~InteractionController() = default;

InteractionController& InteractionController::GetInstance()
{
    static std::mutex lock;
    static InteractionController* instance = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (instance == nullptr)
        instance = new InteractionController();
    return *instance;
}

// Empty when there is no documents folder; ShowPDFDocumentMenu then skips the copy and answers
// "failure".
std::string InteractionController::PDFExportPath()
{
    const char* documents = DerudDocumentsDir();
    return documents != nullptr ? std::string(documents) + "/" + kPDFExportName : std::string();
}

void InteractionController::ShowDocumentMenu(const std::string& path, float, float)
{
    DeviceLog("Save Movie to Camera Roll");
    // An unsuitable video gets its own answer, "can't save", so the app can tell it from a save
    // that was tried and ended in "failure".
    if (!host::IsVideoCompatibleWithSavedPhotosAlbum(path))
    {
        SendAlbumSaveAnswer("can't save");
        return;
    }
    // The album is named after the application, as the device's photo album lists it.
    host::SaveVideoToAlbum(path, MainBundleInfoString("CFBundleName"),
                           [](const std::string&, const std::string& error) { OnAlbumSaveFinished(error); });
}

void InteractionController::ShowPDFDocumentMenu(const std::string& path, float, float)
{
    DeviceLog("PDF Export");
    const std::string destination = PDFExportPath();
    bool copied = false;
    if (!destination.empty())
    {
        // An error in making the folder is not looked at, since the copy that follows then fails
        // and decides the answer.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ignored);
        // This only logs. The file stays in place until CopyPDF's write replaces it.
        if (::access(destination.c_str(), F_OK) == 0)
            DeviceLog("File already exists; Removing.");
        copied = CopyPDF(path, destination);
    }
    DeviceLog(copied ? "Export success." : "Export failed.");
    SendPDFExportAnswer(copied ? "success" : "failure");
}

void InteractionController::SetAudioCategory()
{
    // This machine's output has no session categories to choose from: the request is noted.
    DeviceLog("Setting iOS audio category");
}

// Takes ownership. A null argument clears the current controller, and a replaced one is destroyed
// without its EndPreview being called.
void InteractionController::SetDocumentController(std::unique_ptr<DocumentInteractionController> controller)
{
    // Must come before the move, which leaves `controller` null.
    if (controller)
        controller->SetDelegate(this);
    mDocumentController = std::move(controller);
}

host::ViewController* InteractionController::GetInteractionViewController()
{
    return mInteractionViewController.get();
}

void InteractionController::OnDocumentControllerClosed()
{
    mDocumentController.reset();
    mInteractionViewController.reset();
}

// Destroys the controller that is making this call. That works because EndPreview touches none of
// its members after telling the delegate.
void InteractionController::documentInteractionControllerDidEndPreview(DocumentInteractionController&)
{
    OnDocumentControllerClosed();
}

host::ViewController* InteractionController::GetViewController() const
{
    host::Window* window = host::Application::Shared().GetKeyWindow();
    return window != nullptr ? window->GetRootViewController() : nullptr;
}

// False means that no sheet was shown and that no answer will follow; the reason goes to the log
// only.
bool InteractionController::ShowShareMenu(const std::string& path, const std::vector<std::string>& excludedActivityTypes)
{
    DeviceLog("Share Menu");
    struct stat info = {};
    const char* refusal = nullptr;
    // The checks form one chain, so the first reason found is the one logged, and `info` is read
    // only after stat has filled it. stat follows links, so a link to a regular file can be
    // shared.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        refusal = "no such file";
    else if (S_ISDIR(info.st_mode))
        refusal = "a directory, not a file";
    else if (!S_ISREG(info.st_mode))
        refusal = "not a regular file";
    else if (m_ShareSheet)
        refusal = "a share sheet is already shown";
    host::ViewController* presenter = refusal == nullptr ? GetViewController() : nullptr;
    if (refusal == nullptr && presenter == nullptr)
        refusal = "no view controller to present from";
    if (refusal != nullptr)
    {
        DeviceLog("Share: cannot share \"%s\": %s", path.c_str(), refusal);
        return false;
    }

    // The file's URL and copies need the whole path, whatever folder the process runs in.
    std::error_code ignored;
    // For example, "a/../b.mp4" asked for in /tmp becomes "/tmp/b.mp4".
    const std::string file = std::filesystem::absolute(path, ignored).lexically_normal().string();
    // Filled side by side, so the row chosen among the titles is also the index of its type.
    std::vector<std::string> titles, types;
    for (const ShareActivity& activity : ShareActivitiesForFile(file, excludedActivityTypes))
    {
        titles.push_back(activity.title);
        types.push_back(activity.type);
    }
    const std::string name = std::filesystem::path(file).filename().string();
    m_ShareSheet = std::make_unique<host::SheetViewController>(
        name, titles, "Cancel", [this, file, types](int row) { OnShareRowChosen(row, file, types); });
    m_ShareSheet->PresentFrom(*presenter);
    // While it is shown the sheet takes the game view's touches.
    DerudAddTouchOverlay(&m_ShareSheet->GetSheet());

    const std::string& choice = host::GetHeadlessSheetChoice();
    if (!choice.empty())
    {
        const auto found = std::find(types.begin(), types.end(), choice);
        // With types {a, b}, the choice b gives row 1. A choice not offered becomes the cancel
        // row, so the request still gets an answer.
        const int row = found != types.end() ? int(found - types.begin()) : host::SheetView::kCancelRow;
        if (found == types.end() && choice != kShareChoiceCancel)
            DeviceLog("Share: %s is not offered for this file; the sheet is cancelled", choice.c_str());
        host::SheetViewController* shown = m_ShareSheet.get();
        // The choice goes through the main run loop instead of being made inside this call. By
        // then the sheet may have been answered and destroyed, so `shown` is compared with the
        // current sheet before it is used.
        host::RunLoop::Main().DispatchMain([this, shown, row] {
            if (m_ShareSheet.get() == shown)
                shown->GetSheet().Choose(row);
        });
    }
    return true;
}

void InteractionController::OnShareRowChosen(int row, const std::string& path, const std::vector<std::string>& types)
{
    // The sheet goes first: the activity's work never runs under it.
    DerudRemoveTouchOverlay(&m_ShareSheet->GetSheet());
    m_ShareSheet.reset();
    // Any row outside the list counts as cancelled: with two types, 0 and 1 are activities, while
    // -1 or 2 is a cancel.
    if (row < 0 || row >= (int)types.size())
    {
        DeviceLog("Share: cancelled");
        SendShareAnswer(kShareChoiceCancel);
        return;
    }
    const std::string type = types[(size_t)row];
    DeviceLog("Share: %s", type.c_str());
    // The callback holds its own copy of the type, so it does not depend on this function still
    // running when the activity ends.
    PerformShareActivity(type, path, [this, type](bool completed) {
        // Set before the answer goes out, so an app that checks the flag on receiving the message
        // finds it true. Cancelling or failing leaves the flag as it was.
        if (completed)
            mIsActivityFinished = true;
        SendShareAnswer(completed ? type.c_str() : "failure");
    });
}
