#pragma once

#include <string>

#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

// What a request may take along when it follows a redirect from `from` to the absolute
// `location`. Only http and https are followed (anything else, a file URL included, is
// kWebErrorUnsupportedProtocol and the url stays as it was). When the scheme, host or port
// changes, the credentials stay behind: the location's user part, and the "Authorization",
// "Proxy-Authorization" and "Cookie" headers, so nothing meant for one server reaches another.
// On success `url` becomes the location (without a user part on such a change).
WebRequestErrorCode FollowRedirect(const std::string& from, const std::string& location, std::string& url,
                                   HeaderHelper& headers);
