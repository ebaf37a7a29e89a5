#include <gtest/gtest.h>

#include "Runtime/WebRequest/RedirectPolicy.h"

TEST(RedirectPolicy, CredentialsStayWithTheirOriginAndOnlyHttpIsFollowed)
{
    struct Case
    {
        const char* from;
        const char* location;
        WebRequestErrorCode code;
        const char* url;  // after the call
        bool credentialsKept;
    };
    const Case cases[] = {
        {"http://a.test/x", "http://a.test/y", kWebErrorOK, "http://a.test/y", true},
        {"http://a.test/x", "http://A.TEST:80/y", kWebErrorOK, "http://A.TEST:80/y", true},
        {"https://a.test/x", "https://a.test:443/y", kWebErrorOK, "https://a.test:443/y", true},
        {"http://a.test/x", "https://a.test/y", kWebErrorOK, "https://a.test/y", false},
        {"http://a.test/x", "http://a.test:8080/y", kWebErrorOK, "http://a.test:8080/y", false},
        {"http://a.test/x", "http://b.test/y", kWebErrorOK, "http://b.test/y", false},
        {"http://a.test/x", "http://user:pw@b.test/y?q#f", kWebErrorOK, "http://b.test/y?q#f", false},
        {"http://a.test/x", "file:///etc/hostname", kWebErrorUnsupportedProtocol, "http://a.test/x", true},
        {"http://a.test/x", "ftp://a.test/y", kWebErrorUnsupportedProtocol, "http://a.test/x", true},
        {"http://a.test/x", "not a url", kWebErrorUnsupportedProtocol, "http://a.test/x", true},
        // A Location without a scheme is a place on the server redirected from.
        {"http://a.test:8080/x/y?q", "/b?c", kWebErrorOK, "http://a.test:8080/b?c", true},
        {"https://a.test/x", "?page=2", kWebErrorOK, "https://a.test/x?page=2", true},
        {"https://a.test/x", "//b.test/y", kWebErrorOK, "https://b.test/y", false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.location);
        HeaderHelper headers;
        headers.SetUnvalidated("authorization", "Basic eA==");
        headers.SetUnvalidated("Proxy-Authorization", "Basic eQ==");
        headers.SetUnvalidated("Cookie", "c=1");
        headers.SetUnvalidated("Accept", "*/*");
        std::string url = entry.from;
        EXPECT_EQ(FollowRedirect(entry.from, entry.location, url, headers), entry.code);
        EXPECT_EQ(url, entry.url);
        EXPECT_EQ(headers.Get("Authorization") != nullptr, entry.credentialsKept);
        EXPECT_EQ(headers.Get("Proxy-Authorization") != nullptr, entry.credentialsKept);
        EXPECT_EQ(headers.Get("Cookie") != nullptr, entry.credentialsKept);
        EXPECT_NE(headers.Get("Accept"), nullptr);
    }
}
