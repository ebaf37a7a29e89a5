#pragma once

#include <cstdint>
#include <string>

#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestClient.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// Writes a response body into a file. The file is replaced only when data arrives, so a
// failed download leaves an existing file as it was.
class RestFileDownloader : public RestDownloader
{
public:
    static constexpr uint32_t kFileFlags = 0x0A;

    ~RestFileDownloader() override { CloseFile(); }
    size_t OnReceiveData(const void* bytes, size_t length) override;
    void OnCompleteContent() override;
    void OnAbort() override;
    virtual bool Initialize(const std::string& path);

    uint32_t GetBytesWritten() const { return m_BytesWritten; }
    const std::string& GetPath() const { return m_Path; }

private:
    bool OpenVFS();
    void CloseFile();

    bool m_Initialized = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    uint32_t m_BytesWritten = 0;
    std::string m_Path;
    File m_File;
};

// A service file from a server: its own client, the response's ETag against the request's
// "If-None-Match".
class WebFileDownloader : public RestFileDownloader
{
public:
    bool Initialize(const std::string& folder, const std::string& fileName, const std::string& url);
    bool Initialize(const std::string& path) override;

    void ExtractResponseEtagValue();

    WWWRestClient& GetClient() { return m_Client; }
    const std::string& GetFileName() const { return m_FileName; }
    const std::string& GetETag() const { return m_ETag; }
    bool IsChanged() const { return m_Changed; }

private:
    WWWRestClient m_Client;
    std::string m_ETag;
    bool m_Changed = false;
    std::string m_FileName;
};
