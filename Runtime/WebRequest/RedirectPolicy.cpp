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
}

WebRequestErrorCode FollowRedirect(const std::string& from, const std::string& location, std::string& url,
                                   HeaderHelper& headers)
{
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
