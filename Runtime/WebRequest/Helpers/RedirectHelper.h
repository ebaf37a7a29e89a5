#pragma once

#include <cstdint>

#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

// Counts the redirects a request follows against its limit; a limit of 0 sets no bound.
class RedirectHelper
{
public:
    static constexpr uint32_t kDefaultRedirectLimit = 32;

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
