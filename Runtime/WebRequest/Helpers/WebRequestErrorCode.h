#pragma once

#include <cstdint>

// The result of a native web-request operation and of a whole request. 0 and 1 are successes;
// every code from 2 to 37 has a fixed text, which script code sees as the request's `error`.
// The numbers are part of the script API: never renumber.
enum WebRequestErrorCode : int32_t
{
    kWebErrorOK = 0,
    // The download handler supplied the content without a transfer (a cached asset bundle).
    kWebErrorOKCached = 1,
    kWebErrorUnknown = 2,
    kWebErrorBackendInitialization = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformedURL = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveHost = 7,
    kWebErrorCannotConnectToHost = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorGenericHTTPError = 10,
    kWebErrorWriteError = 11,
    kWebErrorReadError = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorTimeout = 14,
    kWebErrorHTTPPostError = 15,
    kWebErrorSSLCannotConnect = 16,
    kWebErrorAborted = 17,
    kWebErrorTooManyRedirects = 18,
    kWebErrorReceivedNoData = 19,
    kWebErrorSSLNotSupported = 20,
    kWebErrorFailedToSendData = 21,
    kWebErrorFailedToReceiveData = 22,
    kWebErrorSSLCertificateError = 23,
    kWebErrorSSLCipherNotAvailable = 24,
    kWebErrorSSLCACertError = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSSLShutdownFailed = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorHeaderNameContainsInvalidCharacters = 32,
    kWebErrorHeaderValueContainsInvalidCharacters = 33,
    kWebErrorCannotOverrideSystemHeaders = 34,
    kWebErrorAlreadySent = 35,
    kWebErrorInvalidMethod = 36,
    kWebErrorNotImplemented = 37,
};

// The first and last codes that have a text.
constexpr int32_t kFirstWebErrorWithText = kWebErrorUnknown;
constexpr int32_t kLastWebErrorWithText = kWebErrorNotImplemented;

inline bool IsWebRequestSuccess(int32_t code)
{
    return code == kWebErrorOK || code == kWebErrorOKCached;
}

// The fixed text of a failure code; null for the successes and for any number outside 2..37.
const char* GetWebRequestErrorString(int32_t code);
