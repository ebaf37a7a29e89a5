#pragma once

#include <cstdint>

#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

// Counts the redirects a request follows against its limit. A limit of 0 (or one above
// kMaxRedirectLimit, as script code's -1 becomes) asks for no bound of its own; such a request
// still stops after kMaxRedirectLimit redirects, so a server that redirects in a circle cannot
// keep it running for ever.
class RedirectHelper
{
public:
    static constexpr uint32_t kDefaultRedirectLimit = 32;
    // The highest limit script code may set.
    static constexpr uint32_t kMaxRedirectLimit = 128;

    // 29 (nothing changes) when more redirects than limit have been followed already.
    WebRequestErrorCode SetRedirectLimit(uint32_t limit);
    uint32_t GetRedirectLimit() const { return m_Limit; }
    uint32_t GetRedirectCount() const { return m_Count; }

    // For each response of the request: a redirect status counts one more redirect and gives 18
    // once the count is beyond the limit; any other status gives 0 without counting.
    WebRequestErrorCode OnRedirect(int32_t status);

private:
    uint32_t m_Limit = kDefaultRedirectLimit;
    uint32_t m_Count = 0;
};
