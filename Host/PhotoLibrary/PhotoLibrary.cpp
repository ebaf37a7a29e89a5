/*
 * Implements the machine's photo library, its test double and the helpers both use. A pick goes
 * from PresentImagePicker to the headless answer, the portal chooser or the picture sheet, and
 * comes back as a path, empty for a cancel. OpenAsset then turns a path into a PhotoAsset that
 * reads the file through its own descriptor. The library in use, the headless answer, the parent
 * window and the sheet presenter are process-wide variables without a lock.
 */
#include "Host/PhotoLibrary/PhotoLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Host/Log/HostLog.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/PhotoLibrary/PortalFileChooser.h"
#include "Host/RunLoop/RunLoop.h"

namespace host
{
namespace
{
PhotoLibrary* s_Library = nullptr;
// Empty, "cancel" or a path. A value that is not empty wins even when a parent window is set.
std::string s_HeadlessPick;
std::string s_ParentWindow;
PictureSheetPresenter s_SheetPresenter;

PortalFileChooser& MachineChooser()
{
    // Built on first use and then shared, so the limit of one open dialog holds for the whole
    // process.
    static PortalFileChooser chooser;
    return chooser;
}

bool IsPictureName(const std::string& name)
{
    // Only the last dot counts: "a.b.JPG" gives "jpg". A name such as ".png" has its dot at 0 and
    // is a hidden file without an extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = name.substr(dot + 1);
    // The cast matters for names with bytes above 127: tolower is undefined for negative values
    // other than EOF, and char may be signed.
    for (char& c : extension)
        c = (char)std::tolower((unsigned char)c);
    return extension == "jpg" || extension == "jpeg" || extension == "png";
}

// Owns the descriptor it is given and closes it when destroyed.
class FilePhotoAsset : public PhotoAsset
{
public:
    FilePhotoAsset(int fd, uint64_t size) : m_Fd(fd), m_Size(size) {}
    ~FilePhotoAsset() override { ::close(m_Fd); }
    uint64_t Size() override { return m_Size; }
    int64_t GetBytes(uint8_t* buffer, uint64_t offset, size_t length, std::string& error) override
    {
        for (;;)
        {
            // pread takes its own offset and leaves the descriptor's position alone, so chunks can
            // be read in any order. It may return fewer bytes than asked for.
            const ssize_t got = ::pread(m_Fd, buffer, length, off_t(offset));
            if (got >= 0)
                return got;
            if (errno != EINTR)
            {
                error = std::strerror(errno);
                return -1;
            }
        }
    }

private:
    int m_Fd;
    uint64_t m_Size;
};

// Counts the reads of the asset it wraps and fails them from one chunk on.
class TestPhotoAsset : public PhotoAsset
{
public:
    TestPhotoAsset(std::unique_ptr<PhotoAsset> inner, int failAt, std::shared_ptr<int> reads)
        : m_Inner(std::move(inner)), m_FailAt(failAt), m_Reads(std::move(reads))
    {
    }
    uint64_t Size() override { return m_Inner->Size(); }
    int64_t GetBytes(uint8_t* buffer, uint64_t offset, size_t length, std::string& error) override
    {
        // m_Own numbers this asset's reads while m_Reads adds up those of all assets sharing it.
        // With m_FailAt at 2, reads 0 and 1 pass and each later one fails; failed reads are
        // counted too.
        const int index = m_Own++;
        ++*m_Reads;
        if (m_FailAt >= 0 && index >= m_FailAt)
        {
            error = std::strerror(EIO);
            return -1;
        }
        return m_Inner->GetBytes(buffer, offset, length, error);
    }

private:
    std::unique_ptr<PhotoAsset> m_Inner;
    int m_FailAt;
    int m_Own = 0;
    // Shared with the library that opened the asset, so the count stays valid whichever of them
    // goes first.
    std::shared_ptr<int> m_Reads;
};
}

std::unique_ptr<PhotoAsset> OpenFilePhotoAsset(const std::string& path, std::string& error)
{
    uint64_t size = 0;
    const int fd = OpenRegularFileForReading(path, kMaxPickedImageBytes, size, error);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FilePhotoAsset>(fd, size);
}

int PhotoLibrary::AuthorizationStatus()
{
    const std::string pictures = Folders().pictures;
    // Listing a folder needs read permission and reaching the files in it needs search permission,
    // so both are asked for.
    return ::access(pictures.c_str(), R_OK | X_OK) == 0 ? 3 : 2;
}

void PhotoLibrary::RequestAuthorization(std::function<void(bool granted)> done)
{
    const bool granted = AuthorizationStatus() == 3;
    RunLoop::Main().DispatchMain([done, granted] { done(granted); });
}

void PhotoLibrary::PresentImagePicker(PickHandler done)
{
    if (!s_HeadlessPick.empty() || s_ParentWindow.empty())
    {
        // The answer is copied now, so a later SetHeadlessImagePick does not change one already
        // queued. With no choice and no window the path is empty, a cancel.
        const std::string path = s_HeadlessPick == "cancel" ? std::string() : s_HeadlessPick;
        RunLoop::Main().DispatchMain([done, path] { done(path); });
        return;
    }
    const std::string pictures = Folders().pictures;
    // The callback captures the folder and not the library object, so the fallback lists the same
    // folder the dialog was asked to open.
    MachineChooser().Open({s_ParentWindow, "Choose a Photo", pictures},
                          [done, pictures](FileChooserOutcome outcome, const std::string& path, const std::string& why) {
                              if (outcome == FileChooserOutcome::kPicked)
                                  return done(path);
                              if (outcome == FileChooserOutcome::kCancelled)
                                  return done(std::string());
                              HostLogWarning("Photos: no file chooser portal (" + why + "); showing the pictures of " + pictures);
                              // A copy: the presenter may be replaced while its sheet is up.
                              PictureSheetPresenter presenter = s_SheetPresenter;
                              // The presenter gets done itself. When it returns false the cancel
                              // is answered here, so it must not have called done in that case.
                              if (!presenter || !presenter(ListPicturesNewestFirst(pictures), done))
                                  done(std::string());
                          });
}

void SetImagePickerParentWindow(const std::string& parent) { s_ParentWindow = parent; }

void SetPictureSheetPresenter(PictureSheetPresenter presenter) { s_SheetPresenter = std::move(presenter); }

std::vector<std::string> ListPicturesNewestFirst(const std::string& folder, size_t largest)
{
    struct Entry
    {
        std::string path;
        struct timespec modified;
    };
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    while (const dirent* item = ::readdir(dir))
    {
        // Copied because a later readdir may overwrite the entry.
        const std::string name = item->d_name;
        if (!IsPictureName(name))
            continue;
        const std::string path = folder + "/" + name;
        struct stat info = {};
        // stat follows symbolic links: a link to a picture is listed, while a dangling link or a
        // folder named "x.jpg" is skipped.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        entries.push_back({path, info.st_mtim});
    }
    ::closedir(dir);
    // Seconds decide first, then nanoseconds, then the path. Paths within one folder differ, so no
    // two entries tie and the order does not depend on readdir.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return a.path < b.path;
    });
    std::vector<std::string> paths;
    // Cut after sorting, so the newest pictures are the ones kept.
    for (size_t i = 0; i < entries.size() && i < largest; ++i)
        paths.push_back(entries[i].path);
    return paths;
}

PhotoLibrary& GetPhotoLibrary()
{
    static PhotoLibrary machine;
    return s_Library ? *s_Library : machine;
}

void SetPhotoLibrary(PhotoLibrary* library) { s_Library = library; }

void SetHeadlessImagePick(const std::string& answer) { s_HeadlessPick = answer; }

void TestPhotoLibrary::RequestAuthorization(std::function<void(bool granted)> done)
{
    ++requests;
    const bool granted = requestAnswer;
    // The status changes at once, before done has run.
    status = granted ? 3 : 2;
    RunLoop::Main().DispatchMain([done, granted] { done(granted); });
}

void TestPhotoLibrary::PresentImagePicker(PickHandler done)
{
    ++presented;
    const std::string path = pick;
    RunLoop::Main().DispatchMain([done, path] { done(path); });
}

std::unique_ptr<PhotoAsset> TestPhotoLibrary::OpenAsset(const std::string& path, std::string& error)
{
    std::unique_ptr<PhotoAsset> file = OpenFilePhotoAsset(path, error);
    if (!file)
        return nullptr;
    return std::make_unique<TestPhotoAsset>(std::move(file), failReadAt, reads);
}

int CompareSystemVersions(const std::string& a, const std::string& b)
{
    std::istringstream left(a), right(b);
    // Compares part by part, a missing part counting as 0. "8" against "8.0" finds 8 and 8, then 0
    // and 0, then both ends, and returns 0; "10.0" against "8.0" stops at 10 > 8 and returns 1.
    for (;;)
    {
        std::string l, r;
        const bool hasL = bool(std::getline(left, l, '.')), hasR = bool(std::getline(right, r, '.'));
        if (!hasL && !hasR)
            return 0;
        const long x = hasL ? std::strtol(l.c_str(), nullptr, 10) : 0;
        const long y = hasR ? std::strtol(r.c_str(), nullptr, 10) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
}
}
