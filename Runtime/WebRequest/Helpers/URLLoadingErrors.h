#pragma once

#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

// The result code of a request whose connection failed without a response, from the shell's
// URL-loading error number (host::URLErrorCode). A failure is never a success: numbers without a
// closer code give kWebErrorUnknown.
WebRequestErrorCode WebRequestErrorFromURLError(int urlError);
