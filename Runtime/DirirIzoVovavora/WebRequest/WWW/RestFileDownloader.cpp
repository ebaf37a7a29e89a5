#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestFileDownloader.h"

#include "Runtime/Utilities/PathNameUtility.h"

void RestFileDownloader::CloseFile()
{
    if (m_Opened)
        m_File.Close();
    m_Opened = false;
}

bool RestFileDownloader::Initialize(const std::string& path)
{
    if (m_Initialized)
        CloseFile();
    m_Initialized = false;
    m_OpenFailed = false;
    m_BytesWritten = 0;
    m_Path = path;
    if (!IsFileCreated(path) && !WriteBytesToFile("", 0, path))
        return false;
    m_Initialized = true;
    return true;
}

bool RestFileDownloader::OpenVFS()
{
    SetFileFlags(m_Path, kFileFlags, kFileFlags);
    if (!m_File.Open(m_Path, kWritePermission))
    {
        m_OpenFailed = true;
        return false;
    }
    m_Opened = true;
    return true;
}

size_t RestFileDownloader::OnReceiveData(const void* bytes, size_t length)
{
    // A success with an empty body still opens the file, which empties it: the file holds
    // exactly what the server answered (a not-modified answer is a failure and never gets here).
    if (m_OpenFailed || !m_Initialized)
        return 0;
    if (!m_Opened && !OpenVFS())
        return 0;
    if (length == 0 || bytes == nullptr)
        return 0;
    if (!m_File.Write(bytes, length))
        return 0;
    m_BytesWritten += static_cast<uint32_t>(length);
    return length;
}

void RestFileDownloader::OnCompleteContent()
{
    if (m_Initialized)
        CloseFile();
    RestDownloader::OnCompleteContent();
}

void RestFileDownloader::OnAbort()
{
    if (m_Initialized)
        CloseFile();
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
    m_Changed = true;
    const std::string* etag = m_Client.GetResponseHeader("ETag");
    if (etag == nullptr)
        return;
    m_ETag = *etag;
    if (const std::string* sent = m_Client.GetRequestHeader("If-None-Match"))
        m_Changed = *sent != m_ETag;
}
