#include <gtest/gtest.h>

#include <vector>

#include "Runtime/WebRequest/Helpers/RedirectHelper.h"
#include "Runtime/WebRequest/Helpers/StatusHelper.h"

TEST(StatusHelper, ClassifiesStatusCodes)
{
    struct Case
    {
        int32_t code;
        bool redirect, complete, error;
    };
    const Case cases[] = {
        {0, false, true, false},
        {-1, false, true, false},
        {100, false, false, false},
        {101, false, false, false},
        {102, false, true, false},
        {200, false, true, false},
        {299, false, true, false},
        {300, true, false, false},
        {301, true, false, false},
        {302, true, false, false},
        {303, true, false, false},
        {304, false, true, false},
        {305, true, false, false},
        {306, false, true, false},
        {307, true, false, false},
        {308, false, true, false},
        {399, false, true, false},
        {400, false, true, true},
        {404, false, true, true},
        {500, false, true, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.code);
        StatusHelper status;
        status.SetStatusCode(entry.code);
        EXPECT_EQ(status.GetStatusCode(), entry.code);
        EXPECT_EQ(status.IsRedirect(), entry.redirect);
        EXPECT_EQ(status.IsComplete(), entry.complete);
        EXPECT_EQ(status.IsError(), entry.error);
    }
    EXPECT_EQ(StatusHelper().GetStatusCode(), 0);
}

TEST(RedirectHelper, CountsRedirectsAgainstTheLimit)
{
    struct Case
    {
        uint32_t limit;
        std::vector<int32_t> statuses;
        std::vector<WebRequestErrorCode> expected;
        uint32_t count;
    };
    const Case cases[] = {
        {2, {301, 302, 307}, {kWebErrorOK, kWebErrorOK, kWebErrorTooManyRedirects}, 3},
        // Statuses that are not followed are not counted.
        {2, {301, 200, 304, 306, 404, 302, 303}, {kWebErrorOK, kWebErrorOK, kWebErrorOK, kWebErrorOK, kWebErrorOK, kWebErrorOK, kWebErrorTooManyRedirects}, 3},
        {1, {301, 301}, {kWebErrorOK, kWebErrorTooManyRedirects}, 2},
        {0, std::vector<int32_t>(100, 302), std::vector<WebRequestErrorCode>(100, kWebErrorOK), 100},
        {128, std::vector<int32_t>(128, 302), std::vector<WebRequestErrorCode>(128, kWebErrorOK), 128},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.limit);
        RedirectHelper redirects;
        ASSERT_EQ(redirects.SetRedirectLimit(entry.limit), kWebErrorOK);
        for (size_t i = 0; i < entry.statuses.size(); ++i)
            EXPECT_EQ(redirects.OnRedirect(entry.statuses[i]), entry.expected[i]) << "response " << i;
        EXPECT_EQ(redirects.GetRedirectCount(), entry.count);
    }
}

// No limit (0) and script code's -1 (the highest unsigned limit) still end a redirect loop: the
// 129th redirect is refused.
TEST(RedirectHelper, NoLimitStillEndsAfterTheHighestLimit)
{
    for (uint32_t limit : {0u, 0xFFFFFFFFu, 1000u})
    {
        SCOPED_TRACE(limit);
        RedirectHelper redirects;
        ASSERT_EQ(redirects.SetRedirectLimit(limit), kWebErrorOK);
        EXPECT_EQ(redirects.GetRedirectLimit(), limit);
        for (uint32_t i = 0; i < RedirectHelper::kMaxRedirectLimit; ++i)
            ASSERT_EQ(redirects.OnRedirect(302), kWebErrorOK) << "redirect " << i + 1;
        EXPECT_EQ(redirects.OnRedirect(307), kWebErrorTooManyRedirects);
    }
}

TEST(RedirectHelper, LimitBelowTheCountIsRefusedAndKept)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.GetRedirectLimit(), 32u);
    EXPECT_EQ(redirects.GetRedirectCount(), 0u);
    EXPECT_EQ(redirects.SetRedirectLimit(0), kWebErrorOK);  // nothing followed yet: any limit
    EXPECT_EQ(redirects.SetRedirectLimit(5), kWebErrorOK);
    redirects.OnRedirect(301);
    redirects.OnRedirect(301);
    EXPECT_EQ(redirects.SetRedirectLimit(1), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(redirects.GetRedirectLimit(), 5u);
    EXPECT_EQ(redirects.SetRedirectLimit(2), kWebErrorOK);
    EXPECT_EQ(redirects.OnRedirect(301), kWebErrorTooManyRedirects);
}
