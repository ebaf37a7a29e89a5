#pragma once

#include <cstdint>
#include <string>

#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestClient.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// Writes a response body into a file. The file is replaced only once the whole body is written
// (into a file beside it, then renamed), so a failed download, or a body that could not be
// written, leaves an existing file as it was and the download counts as failed.
class RestFileDownloader : public RestDownloader
{
public:
    static constexpr uint32_t kFileFlags = 0x0A;

    // Beside the target, the file a body is written into until it is whole: "<target>.part".
    static constexpr const char* kPartExtension = "part";

    ~RestFileDownloader() override { DiscardPart(); }
    size_t OnReceiveData(const void* bytes, size_t length) override;
    void OnCompleteContent() override;
    void OnAbort() override;
    virtual bool Initialize(const std::string& path);

    uint32_t GetBytesWritten() const { return m_BytesWritten; }
    // The body could not be opened, written or put in place: the target keeps its content.
    bool HasWriteFailed() const { return m_OpenFailed || m_WriteFailed; }
    const std::string& GetPath() const { return m_Path; }

private:
    bool OpenVFS();
    // False when the close failed (the data may not all be on disk).
    bool CloseFile();
    // Closes and deletes the partial file, if one is open.
    void DiscardPart();

    bool m_Initialized = false;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    bool m_WriteFailed = false;
    uint32_t m_BytesWritten = 0;
    std::string m_Path;
    std::string m_PartPath;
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
