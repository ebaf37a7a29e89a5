/*
 * Judges a file by its content to pick the rows of the share sheet, then carries out the row
 * chosen. Copies go through CopyInto, which works on a global-queue worker, and opening goes
 * through OpenURLWithin with a deadline. Both ends, and each refusal, pass through Finish, which
 * hands the caller's callback to the main queue. The documents folder and the deadline are
 * process-wide settings without a lock, read on the calling thread before any worker starts.
 */
#include "Plugins/NativeInteraction/ShareActivities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DerudFolders.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Host/PhotoLibrary/AlbumSave.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/GlobalQueue.h"
#include "Host/RunLoop/RunLoop.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

const char* const kActivityTypeOpenInDefaultApplication = "com.derud.activity.OpenInDefaultApplication";
const char* const kActivityTypeSaveToCameraRoll = "com.derud.activity.SaveToCameraRoll";
const char* const kActivityTypeSaveToDocuments = "com.derud.activity.SaveToDocuments";
const char* const kShareChoiceCancel = "cancel";

namespace
{
std::string s_DocumentsFolder;
double s_OpenDeadline = kShareOpenDeadlineSeconds;

// A PNG or JPEG by its first bytes, whatever its name says.
bool IsPicture(const std::string& path)
{
    char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    // A short file makes this read fail, yet gcount still tells how many bytes came, so a
    // three-byte file FF D8 FF counts as a JPEG. A file that cannot be opened gives 0 and is no
    // picture.
    in.read(head, sizeof(head));
    const std::streamsize got = in.gcount();
    return (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) || (got >= 3 && std::memcmp(head, "\xFF\xD8\xFF", 3) == 0);
}

std::string DocumentsFolder()
{
    if (!s_DocumentsFolder.empty())
        return s_DocumentsFolder;
    const char* documents = DerudDocumentsDir();
    // A std::string must not be built from null; the empty text returned instead is refused by
    // CopyInto.
    return documents != nullptr ? documents : std::string();
}

// The album's name is the application's, as the album save of movies names it.
std::string PicturesAlbumFolder() { return host::GetPhotoLibrary().Folders().pictures + "/" + MainBundleInfoString("CFBundleName"); }

void Finish(std::function<void(bool)> done, bool completed)
{
    host::RunLoop::Main().DispatchMain([done = std::move(done), completed] { done(completed); });
}

// Copies on a worker; the end comes back on the main queue.
void CopyInto(const std::string& path, const std::string& folder, std::function<void(bool)> done)
{
    // A relative folder would put the copy under whatever the working directory is, so only an
    // absolute one is taken. The empty test comes first and also covers a missing documents
    // folder.
    if (folder.empty() || folder[0] != '/')
    {
        DeviceLog("Share: no folder to copy %s into", path.c_str());
        Finish(std::move(done), false);
        return;
    }
    // Captured by value, because the caller's strings may be gone when the worker runs; `mutable`
    // lets `done` be moved out of the closure.
    host::DispatchGlobal([path, folder, done = std::move(done)]() mutable {
        std::string error;
        const std::string saved = host::CopyIntoAlbum(path, folder, error);
        // An empty `saved` marks failure; the same test picks the format and its argument, so the
        // two stay paired.
        DeviceLog(saved.empty() ? "Share: copy failed: %s" : "Share: saved as %s", saved.empty() ? error.c_str() : saved.c_str());
        Finish(std::move(done), !saved.empty());
    });
}
}

std::vector<ShareActivity> ShareActivitiesForFile(const std::string& path, const std::vector<std::string>& excluded)
{
    // The order of the pushes is the order of the rows. The movie test comes first and the `else`
    // allows one album row at most, under one type for movies and pictures. A JPEG with
    // SaveToDocuments excluded gives "Open", "Save Image".
    std::vector<ShareActivity> offered{{kActivityTypeOpenInDefaultApplication, "Open"}};
    if (host::IsVideoCompatibleWithSavedPhotosAlbum(path))
        offered.push_back({kActivityTypeSaveToCameraRoll, "Save Video"});
    else if (IsPicture(path))
        offered.push_back({kActivityTypeSaveToCameraRoll, "Save Image"});
    offered.push_back({kActivityTypeSaveToDocuments, "Save to Documents"});
    offered.erase(std::remove_if(offered.begin(), offered.end(),
                                 [&](const ShareActivity& a) { return std::find(excluded.begin(), excluded.end(), a.type) != excluded.end(); }),
                  offered.end());
    return offered;
}

void PerformShareActivity(const std::string& type, const std::string& path, std::function<void(bool completed)> done)
{
    if (type == kActivityTypeOpenInDefaultApplication)
    {
        const std::string url = FileURLForPath(path);
        // `done` is copied, not moved, since `opened` is both handed to the opener and called
        // directly below.
        auto opened = [done, url](bool ok) {
            DeviceLog(ok ? "Share: opened %s" : "Share: the desktop could not open %s", url.c_str());
            Finish(done, ok);
        };
        // A false return is answered here, so a single call of `done` relies on OpenURLWithin not
        // calling `opened` when it returns false.
        if (!OpenURLWithin(url, s_OpenDeadline, opened))
            opened(false);
        return;
    }
    if (type == kActivityTypeSaveToCameraRoll)
    {
        // The type does not tell a movie from a picture, and they go to different folders, so the
        // file is examined again; one that is neither by now fails without a copy.
        if (host::IsVideoCompatibleWithSavedPhotosAlbum(path))
            CopyInto(path, host::AlbumFolder(MainBundleInfoString("CFBundleName")), std::move(done));
        else if (IsPicture(path))
            CopyInto(path, PicturesAlbumFolder(), std::move(done));
        else
            Finish(std::move(done), false);
        return;
    }
    if (type == kActivityTypeSaveToDocuments)
    {
        CopyInto(path, DocumentsFolder(), std::move(done));
        return;
    }
    DeviceLog("Share: no activity %s", type.c_str());
    Finish(std::move(done), false);
}

std::string FileURLForPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr also finds the terminating zero, so without the `c != 0` test a zero byte would
        // pass as plain.
        if (plain || (c != 0 && std::strchr("-._~/", c) != nullptr))
            url += (char)c;
        else
        {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

void SetShareDocumentsFolder(const std::string& folder) { s_DocumentsFolder = folder; }
void SetShareOpenDeadline(double seconds) { s_OpenDeadline = seconds; }
