#include "Runtime/WebRequest/RedirectPolicy.h"

#include <strings.h>

#include "Host/URLLoading/URLConnection.h"

namespace
{
bool IsHttpScheme(const std::string& scheme)
{
    return strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0;
}

std::string EffectivePort(const host::URLParts& parts)
{
    if (!parts.port.empty())
        return parts.port;
    return strcasecmp(parts.scheme.c_str(), "https") == 0 ? "443" : "80";
}

bool SameOrigin(const host::URLParts& a, const host::URLParts& b)
{
    return strcasecmp(a.scheme.c_str(), b.scheme.c_str()) == 0 && strcasecmp(a.host.c_str(), b.host.c_str()) == 0 &&
           EffectivePort(a) == EffectivePort(b);
}

std::string WithoutUserPart(const host::URLParts& p)
{
    return p.scheme + "://" + p.host + (p.port.empty() ? "" : ":") + p.port + p.path + (p.query.empty() ? "" : "?") + p.query +
           (p.fragment.empty() ? "" : "#") + p.fragment;
}

// A Location without a scheme names a place on the request's own server: a network path ("//"),
// an absolute path ("/") or a query ("?") of the URL redirected from. Anything else stays as
// it is, and without a scheme it is refused.
std::string AbsoluteLocation(const std::string& from, const std::string& location)
{
    if (location.empty() || (location[0] != '/' && location[0] != '?'))
        return location;
    const host::URLParts base = host::ParseURL(from);
    if (!base.valid)
        return location;
    if (location.compare(0, 2, "//") == 0)
        return base.scheme + ":" + location;
    std::string origin = base.scheme + "://";
    if (!base.user.empty() || !base.password.empty())
        origin += base.user + (base.password.empty() ? "" : ":") + base.password + "@";
    origin += base.host + (base.port.empty() ? "" : ":") + base.port;
    return location[0] == '/' ? origin + location : origin + base.path + location;
}
}

WebRequestErrorCode FollowRedirect(const std::string& from, const std::string& given, std::string& url,
                                   HeaderHelper& headers)
{
    const std::string location = AbsoluteLocation(from, given);
    const host::URLParts target = host::ParseURL(location);
    if (!target.valid || !IsHttpScheme(target.scheme))
        return kWebErrorUnsupportedProtocol;
    if (SameOrigin(host::ParseURL(from), target))
    {
        url = location;
        return kWebErrorOK;
    }
    headers.Remove("Authorization");
    headers.Remove("Proxy-Authorization");
    headers.Remove("Cookie");
    url = target.user.empty() && target.password.empty() ? location : WithoutUserPart(target);
    return kWebErrorOK;
}
