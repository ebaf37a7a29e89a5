#include "Plugins/NativeInteraction/InteractionController.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DerudFolders.h"
#include "Host/PhotoLibrary/AlbumSave.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"
#include "Plugins/NativeInteraction/InteractionMessages.h"

namespace
{
const char kPDFExportName[] = "MovieExport.pdf";

void OnAlbumSaveFinished(const std::string& error)
{
    DeviceLog("Finished saving video with error: %s", error.empty() ? "(null)" : error.c_str());
    SendAlbumSaveAnswer(error.empty() ? "success" : "failure");
}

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

InteractionController& InteractionController::GetInstance()
{
    static std::mutex lock;
    static InteractionController* instance = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (instance == nullptr)
        instance = new InteractionController();
    return *instance;
}

std::string InteractionController::PDFExportPath()
{
    const char* documents = DerudDocumentsDir();
    return documents != nullptr ? std::string(documents) + "/" + kPDFExportName : std::string();
}

void InteractionController::ShowDocumentMenu(const std::string& path, float, float)
{
    DeviceLog("Save Movie to Camera Roll");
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
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ignored);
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
