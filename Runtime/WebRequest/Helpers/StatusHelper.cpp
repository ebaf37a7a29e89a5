/*
 * Sorts status codes into redirect, error and complete. The member checks read the code through
 * the virtual GetStatusCode, so an override reaches them all; 404 is both an error and complete.
 */
#include "Runtime/WebRequest/Helpers/StatusHelper.h"

#include "Runtime/WebRequest/Helpers/HttpHelper.h"

bool StatusHelper::IsRedirectStatus(int32_t code)
{
    return code >= HttpHelper::kFirstRedirectCode && code <= HttpHelper::kLastRedirectCode && code != 304 && code != 306;
}

bool StatusHelper::IsError() const
{
    return GetStatusCode() >= HttpHelper::kFirstErrorCode;
}

bool StatusHelper::IsComplete() const
{
    int32_t code = GetStatusCode();
    return !IsRedirect() && code != 100 && code != 101;
}

bool StatusHelper::IsRedirect() const
{
    return IsRedirectStatus(GetStatusCode());
}
