#include "Runtime/WebRequest/Helpers/URLLoadingErrors.h"

#include "Host/URLLoading/URLConnection.h"

WebRequestErrorCode WebRequestErrorFromURLError(int urlError)
{
    switch (urlError)
    {
        case host::kURLErrorTimedOut: return kWebErrorTimeout;
        case host::kURLErrorCannotFindHost: return kWebErrorCannotResolveHost;
        case host::kURLErrorCannotConnectToHost: return kWebErrorCannotConnectToHost;
        case host::kURLErrorNetworkConnectionLost: return kWebErrorFailedToReceiveData;
        case host::kURLErrorServerCertificateUntrusted: return kWebErrorSSLCertificateError;
        case host::kURLErrorBadURL: return kWebErrorMalformedURL;
        case host::kURLErrorUnsupportedURL: return kWebErrorUnsupportedProtocol;
        default: return kWebErrorUnknown;
    }
}
