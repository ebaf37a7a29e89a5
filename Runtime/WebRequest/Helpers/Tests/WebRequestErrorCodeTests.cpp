#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Host/URLLoading/URLConnection.h"
#include "Runtime/WebRequest/Helpers/URLLoadingErrors.h"
#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

namespace
{
struct CodeText
{
    int32_t code;
    const char* text;
};

// Every failure code with the text script code sees.
const CodeText kCodeTexts[] = {
    {2, "Unknown Error"},
    {3, "Backend Initialization Error"},
    {4, "Unsupported Protocol"},
    {5, "Malformed URL"},
    {6, "Cannot resolve proxy"},
    {7, "Cannot resolve destination host"},
    {8, "Cannot connect to destination host"},
    {9, "Access denied"},
    {10, "Generic/unknown HTTP error"},
    {11, "Unable to write data"},
    {12, "Unable to read data"},
    {13, "Out of memory"},
    {14, "Request timeout"},
    {15, "Error during HTTP POST transmission"},
    {16, "Unable to complete SSL connection"},
    {17, "Request aborted"},
    {18, "Redirect limit exceeded"},
    {19, "Received no data in response"},
    {20, "Destination host does not support SSL"},
    {21, "Failed to transmit data"},
    {22, "Failed to receive data"},
    {23, "Destination host has an erroneous SSL certificate"},
    {24, "Unable to load SSL Cipher for verification"},
    {25, "SSL CA certificate error"},
    {26, "Unrecognized content-encoding"},
    {27, "Login failed"},
    {28, "SSL shutdown failed"},
    {29, "Redirect limit is invalid"},
    {30, "Encountered invalid redirect (missing Location header?)"},
    {31, "Cannot modify request at this time"},
    {32, "Header name contains invalid characters"},
    {33, "Header value contains invalid characters"},
    {34, "Cannot override system-specified headers"},
    {35, "Request already transmitted"},
    {36, "Invalid HTTP Method"},
    {37, "Not implemented"},
};
}

TEST(WebRequestErrorCode, EveryFailureCodeHasItsText)
{
    for (const CodeText& entry : kCodeTexts)
    {
        SCOPED_TRACE(entry.code);
        const char* text = GetWebRequestErrorString(entry.code);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, entry.text);
        EXPECT_FALSE(IsWebRequestSuccess(entry.code));
    }
}

TEST(WebRequestErrorCode, SuccessesAndNumbersOutsideTheFailuresHaveNoText)
{
    for (int32_t code : {0, 1})
    {
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsWebRequestSuccess(code));
        EXPECT_EQ(GetWebRequestErrorString(code), nullptr);
    }
    for (int32_t code : {-1, 38, 1000, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetWebRequestErrorString(code), nullptr);
        EXPECT_FALSE(IsWebRequestSuccess(code));
    }
}

TEST(WebRequestErrorCode, URLLoadingErrorsMapToTheClosestFailure)
{
    struct Case
    {
        int urlError;
        WebRequestErrorCode expected;
    };
    const Case cases[] = {
        {host::kURLErrorTimedOut, kWebErrorTimeout},                           // -1001
        {host::kURLErrorCannotFindHost, kWebErrorCannotResolveHost},           // -1003
        {host::kURLErrorCannotConnectToHost, kWebErrorCannotConnectToHost},    // -1004
        {host::kURLErrorNetworkConnectionLost, kWebErrorFailedToReceiveData},  // -1005
        {host::kURLErrorServerCertificateUntrusted, kWebErrorSSLCertificateError},  // -1202
        {host::kURLErrorBadURL, kWebErrorMalformedURL},                        // -1000
        {host::kURLErrorUnsupportedURL, kWebErrorUnsupportedProtocol},         // -1002
        {host::kURLErrorUnknown, kWebErrorUnknown},
        {host::kURLErrorCancelled, kWebErrorUnknown},
        {host::kURLErrorHTTPTooManyRedirects, kWebErrorUnknown},
        {host::kURLErrorBadServerResponse, kWebErrorUnknown},
        {host::kURLErrorSecureConnectionFailed, kWebErrorUnknown},
        {0, kWebErrorUnknown},
        {1, kWebErrorUnknown},
        {-1006, kWebErrorUnknown},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.urlError);
        EXPECT_EQ(WebRequestErrorFromURLError(entry.urlError), entry.expected);
    }
    // The numbers themselves, as the shell reports them.
    EXPECT_EQ(WebRequestErrorFromURLError(-1001), 14);
    EXPECT_EQ(WebRequestErrorFromURLError(-1003), 7);
    EXPECT_EQ(WebRequestErrorFromURLError(-1004), 8);
    EXPECT_EQ(WebRequestErrorFromURLError(-1005), 22);
    EXPECT_EQ(WebRequestErrorFromURLError(-1202), 23);
    EXPECT_EQ(WebRequestErrorFromURLError(-1000), 5);
    EXPECT_EQ(WebRequestErrorFromURLError(-1002), 4);
}
