/*
 * Counts the redirects of a request and reports when they pass the limit.
 */
#include "Runtime/WebRequest/Helpers/RedirectHelper.h"

#include "Runtime/WebRequest/Helpers/StatusHelper.h"

WebRequestErrorCode RedirectHelper::SetRedirectLimit(uint32_t limit)
{
    if (m_Count > limit)
        return kWebErrorRedirectLimitInvalid;
    m_Limit = limit;
    return kWebErrorOK;
}

WebRequestErrorCode RedirectHelper::OnRedirect(int32_t status)
{
    if (!StatusHelper::IsRedirectStatus(status))
        return kWebErrorOK;
    ++m_Count;
    // With a limit of 32 the 33rd redirect is the first refused; with 0 it is the 129th.
    const uint32_t bound = m_Limit == 0 || m_Limit > kMaxRedirectLimit ? kMaxRedirectLimit : m_Limit;
    if (m_Count > bound)
        return kWebErrorTooManyRedirects;
    return kWebErrorOK;
}
