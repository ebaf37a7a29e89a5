#pragma once

#include <string>
#include <vector>

#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/StatusHelper.h"

// The record of one response: its status and headers, and the url the WWW transport sets (web
// requests leave it empty). The two pointers always point to this record's own members, a copy's
// to the copy's, so a transport can hand them out without the record moving under them.
template<class Status, class Headers>
class ResponseHelperProto
{
public:
    ResponseHelperProto() : m_StatusPointer(&m_Status), m_HeadersPointer(&m_Headers) {}
    ResponseHelperProto(const ResponseHelperProto& other)
        : m_StatusPointer(&m_Status), m_HeadersPointer(&m_Headers), m_Url(other.m_Url), m_Headers(other.m_Headers)
    {
        m_Status.SetStatusCode(other.m_Status.GetStatusCode());
    }
    ResponseHelperProto& operator=(const ResponseHelperProto& other)
    {
        m_Url = other.m_Url;
        m_Status.SetStatusCode(other.m_Status.GetStatusCode());
        m_Headers = other.m_Headers;
        return *this;
    }

    Status& GetStatus() { return *m_StatusPointer; }
    const Status& GetStatus() const { return *m_StatusPointer; }
    Headers& GetHeaders() { return *m_HeadersPointer; }
    const Headers& GetHeaders() const { return *m_HeadersPointer; }
    const std::string& GetUrl() const { return m_Url; }
    void SetUrl(const std::string& url) { m_Url = url; }

    // Appends every header name, in map order.
    void GetHeaderKeys(std::vector<std::string>& keys) const
    {
        for (const auto& entry : m_HeadersPointer->GetMap())
            keys.push_back(entry.first);
    }

private:
    Status* m_StatusPointer;
    Headers* m_HeadersPointer;
    std::string m_Url;
    Status m_Status;
    Headers m_Headers;
};

typedef ResponseHelperProto<StatusHelper, HeaderHelper> ResponseHelper;
