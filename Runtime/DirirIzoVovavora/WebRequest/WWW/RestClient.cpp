#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestClient.h"

#include <cstring>
#include <vector>

#include "Runtime/Export/WWW.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, an optional sign, decimal digits; 0 when there are none. Values that do
// not fit a status (negative, or past 32 bits) are 0 too, never a wrapped number.
uint32_t ParseStatusNumber(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > UINT32_MAX)
            return 0;
    }
    return negative ? 0 : static_cast<uint32_t>(value);
}

// A line that begins with the protocol and its version, "HTTP/", and has at least two parts
// between spaces: the status is the second part's number (0 when garbled). A field whose name
// only starts with "HTTP" ("HTTP-Cache: 200 hit", "HTTPS: on") is no status line: the shell's
// header lines come sorted by name, so such a field can stand first, before the reply's own
// status line.
bool ParseStatusLine(const char* line, size_t length, uint32_t& status)
{
    if (length < 5 || std::memcmp(line, "HTTP/", 5) != 0)
        return false;
    std::vector<std::pair<const char*, size_t>> parts;
    for (size_t i = 0; i < length;)
    {
        size_t j = i;
        while (j < length && line[j] != ' ')
            ++j;
        if (j > i)
            parts.emplace_back(line + i, j - i);
        i = j + 1;
    }
    if (parts.size() < 2)
        return false;
    status = ParseStatusNumber(parts[1].first, parts[1].second);
    return true;
}
}

const std::string* WWWRestHeaderMap::get(const std::string& name) const
{
    Map::const_iterator it = m_Map.find(name);
    return it != m_Map.end() ? &it->second : nullptr;
}

std::string ToUpperAscii(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

void ParseHTTPHeaderString(const char* headerText, WWWRestHeaderMap& headers, uint32_t& status, const char* errorText)
{
    status = 0;
    bool statusLineSeen = false;
    bool headerTaken = false;
    const char* text = headerText != nullptr ? headerText : "";
    const char* end = text + std::strlen(text);
    for (const char* line = text; line < end;)
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        if (lineEnd == nullptr)
            lineEnd = end;
        size_t length = static_cast<size_t>(lineEnd - line);
        if (length != 0)
        {
            if (!headerTaken && ParseStatusLine(line, length, status))
                statusLineSeen = true;
            else if (length >= 2)
            {
                std::string lineText(line, length);
                size_t colon = lineText.find(": ");
                if (colon != std::string::npos)
                {
                    headers.set(ToUpperAscii(lineText.substr(0, colon)), lineText.substr(colon + 2));
                    headerTaken = true;
                }
            }
        }
        line = lineEnd + 1;
    }
    if (errorText != nullptr)
        status = ParseStatusNumber(errorText, std::strlen(errorText));
    else if (status == 0 && !statusLineSeen)
    {
        // The shell's connection hands its status line over as a "Status" header: a not-modified
        // answer read as 200 would empty the file it leaves alone. Header lines only are a 200.
        const std::string* shellStatus = headers.get("STATUS");
        if (shellStatus == nullptr || !ParseStatusLine(shellStatus->data(), shellStatus->size(), status))
            status = 200;
    }
}

size_t RestDownloader::OnReceiveData(const void*, size_t length)
{
    return length;
}

void RestDownloader::OnCompleteContent()
{
    m_Done = true;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(this);
}

void RestDownloader::OnAbort()
{
    m_Done = true;
    m_Aborted = true;
    if (m_Listener != nullptr)
        m_Listener->OnRestDownloaderDone(this);
}

void RestDownloader::ClearDone()
{
    m_Done = false;
    m_Aborted = false;
}

WWWRestClient::~WWWRestClient()
{
    Cleanup();
}

WWW* WWWRestClient::TakeRequest()
{
    Mutex::AutoLock lock(m_Mutex);
    WWW* request = m_Request;
    m_Request = nullptr;
    return request;
}

bool WWWRestClient::HasRequest() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Request != nullptr;
}

void WWWRestClient::Cleanup()
{
    WWW* request;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_ResponseStatus = 0;
        m_ResponseClass = kResponseUnknown;
        m_ResponseHeaders.clear();
        request = m_Request;
        m_Request = nullptr;
    }
    if (request != nullptr)
        request->Release();
    if (m_Downloader != nullptr)
        m_Downloader->ClearDone();
}

bool WWWRestClient::PerformWWW()
{
    Cleanup();
    Mutex::AutoLock lock(m_Mutex);
    const std::string headers = HttpHelper::HeaderLines(m_EditableHeaders.map());
    // Non-empty data makes it a POST.
    const void* data = m_DataLength != 0 ? m_Data : nullptr;
    m_Request = WWW::Create(m_Url.c_str(), data, data != nullptr ? m_DataLength : 0, headers.c_str(), false, false,
                            Hash128(), 0);
    return m_Request != nullptr;
}

bool WWWRestClient::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Request != nullptr && m_Request->IsDone();
}

void WWWRestClient::UpdateResponseInfo()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Request == nullptr || !m_Request->IsDone() || m_ResponseClass != kResponseUnknown)
        return;
    ParseHTTPHeaderString(m_Request->GetResponseHeaders(), m_ResponseHeaders, m_ResponseStatus, m_Request->GetError());
    m_ResponseClass = m_ResponseStatus >= 200 && m_ResponseStatus <= 204 ? kResponseSuccess : kResponseFailure;
}

uint32_t WWWRestClient::GetResponseStatus()
{
    UpdateResponseInfo();
    Mutex::AutoLock lock(m_Mutex);
    return m_ResponseStatus;
}

const WWWRestHeaderMap& WWWRestClient::GetResponseHeaders()
{
    UpdateResponseInfo();
    return m_ResponseHeaders;
}

void WWWRestClient::PlayerLoopHandler()
{
    WWW* request;
    {
        Mutex::AutoLock lock(m_Mutex);
        request = m_Request;
        if (m_Downloader == nullptr || request == nullptr)
            return;
        if (!request->IsDone() && request->GetError() == nullptr)
            return;
        request->Retain();
    }
    UpdateResponseInfo();
    bool success;
    {
        Mutex::AutoLock lock(m_Mutex);
        success = m_ResponseClass == kResponseSuccess;
    }
    if (success)
        m_Downloader->OnReceiveData(request->GetData(), request->GetSize());
    WWW* taken = TakeRequest();
    if (taken != nullptr)
        taken->Release();
    request->Release();
    if (success)
        m_Downloader->OnCompleteContent();
    else
        m_Downloader->OnAbort();
}
