#include "Host/PhotoLibrary/PhotoLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/RunLoop/RunLoop.h"

namespace host
{
namespace
{
PhotoLibrary* s_Library = nullptr;
std::string s_HeadlessPick;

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
    return ::access(pictures.c_str(), R_OK | X_OK) == 0 ? 3 : 2;
}

void PhotoLibrary::RequestAuthorization(std::function<void(bool granted)> done)
{
    const bool granted = AuthorizationStatus() == 3;
    RunLoop::Main().DispatchMain([done, granted] { done(granted); });
}

void PhotoLibrary::PresentImagePicker(PickHandler done)
{
    const std::string path = s_HeadlessPick == "cancel" ? std::string() : s_HeadlessPick;
    RunLoop::Main().DispatchMain([done, path] { done(path); });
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
