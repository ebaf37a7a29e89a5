#pragma once

#include <cstdint>

// The classification of a response's HTTP status code (0 until one is set). The operations are
// virtual so a transport may answer for a status it keeps elsewhere.
class StatusHelper
{
public:
    virtual ~StatusHelper() = default;
    virtual int32_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(int32_t code) { m_StatusCode = code; }
    // 400 and above.
    virtual bool IsError() const;
    // Neither a redirect to follow nor an interim 100/101 answer: this response ends the attempt.
    virtual bool IsComplete() const;
    // 300..307 except 304 (not modified) and 306 (unused): a status whose Location is followed.
    virtual bool IsRedirect() const;

    static bool IsRedirectStatus(int32_t code);

private:
    int32_t m_StatusCode = 0;
};
