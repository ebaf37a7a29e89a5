#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestFileDownloader.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

bool RestFileDownloader::CloseFile()
{
    bool closed = true;
    if (m_Opened)
        closed = m_File.Close();
    m_Opened = false;
    return closed;
}

void RestFileDownloader::DiscardPart()
{
    const bool wasOpen = m_Opened;
    CloseFile();
    if (wasOpen && IsFileCreated(m_PartPath))
        DeleteFileOrDirectory(m_PartPath);
}

bool RestFileDownloader::Initialize(const std::string& path)
{
    if (m_Initialized)
        DiscardPart();
    m_Initialized = false;
    m_OpenFailed = false;
    m_WriteFailed = false;
    m_BytesWritten = 0;
    m_Path = path;
    m_PartPath = AppendPathNameExtension(path, kPartExtension);
    if (!IsFileCreated(path) && !WriteBytesToFile("", 0, path))
        return false;
    m_Initialized = true;
    return true;
}

bool RestFileDownloader::OpenVFS()
{
    if (!m_File.Open(m_PartPath, kWritePermission))
    {
        m_OpenFailed = true;
        return false;
    }
    SetFileFlags(m_PartPath, kFileFlags, kFileFlags);
    m_Opened = true;
    return true;
}

size_t RestFileDownloader::OnReceiveData(const void* bytes, size_t length)
{
    // The body goes to a file beside the target, which takes its place only once it is whole: a
    // success with an empty body still opens it, so the target then holds exactly what the
    // server answered (a not-modified answer is a failure and never gets here).
    if (m_OpenFailed || m_WriteFailed || !m_Initialized)
        return 0;
    if (!m_Opened && !OpenVFS())
        return 0;
    if (length == 0 || bytes == nullptr)
        return 0;
    if (!m_File.Write(bytes, length))
    {
        m_WriteFailed = true;
        return 0;
    }
    m_BytesWritten += static_cast<uint32_t>(length);
    return length;
}

void RestFileDownloader::OnCompleteContent()
{
    if (m_Initialized && (m_Opened || m_OpenFailed))
    {
        bool whole = !m_OpenFailed && !m_WriteFailed && CloseFile();
        if (whole)
        {
            FileSystemEntry part(m_PartPath);
            FileSystemEntry target(m_Path);
            whole = part.Move(target, kCopyMoveNone);
        }
        if (!whole)
        {
            // The old content stays; the download counts as failed.
            m_WriteFailed = true;
            CloseFile();
            if (IsFileCreated(m_PartPath))
                DeleteFileOrDirectory(m_PartPath);
            ErrorString("The downloaded file \"" + m_Path + "\" could not be written; it keeps its earlier content.");
            RestDownloader::OnAbort();
            return;
        }
    }
    RestDownloader::OnCompleteContent();
}

void RestFileDownloader::OnAbort()
{
    if (m_Initialized)
        DiscardPart();
    RestDownloader::OnAbort();
}

bool WebFileDownloader::Initialize(const std::string& folder, const std::string& fileName, const std::string& url)
{
    m_Client.SetUrl(url);
    m_Client.SetDownloader(this);
    m_FileName = fileName;
    return RestFileDownloader::Initialize(AppendPathName(folder, fileName));
}

bool WebFileDownloader::Initialize(const std::string& path)
{
    m_FileName = path;
    return RestFileDownloader::Initialize(path);
}

void WebFileDownloader::ExtractResponseEtagValue()
{
    // A body that could not be written left the file as it was.
    m_Changed = !HasWriteFailed();
    if (HasWriteFailed())
        return;
    const std::string* etag = m_Client.GetResponseHeader("ETag");
    if (etag == nullptr)
        return;
    m_ETag = *etag;
    if (const std::string* sent = m_Client.GetRequestHeader("If-None-Match"))
        m_Changed = *sent != m_ETag;
}
