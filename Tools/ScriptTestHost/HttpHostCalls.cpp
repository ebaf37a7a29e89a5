// Native bodies of DerudTesting.Engine's HTTP test servers (Runner/EngineHttp.cs), over the
// shell tests' loopback server. Routes are set on the main thread and read on the servers'
// connection threads: one lock guards every server's routes and counts.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// What a path answers with. The defaults make a 200 with no header fields and an empty body, and
// Answer starts from them for a path it doesn't know.
struct Route
{
    // Checked before the other members: a stalled route sends no bytes, so its status, fields and
    // body go unused.
    bool stall = false;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
};

struct TestServer
{
    std::map<std::string, Route> routes;
    // Keyed by path like routes, but filled by requests: a path nobody set still gets a count.
    std::map<std::string, int> counts;
    // Declared last so that it is destroyed first: the connection threads it joins still use the
    // two maps above.
    std::unique_ptr<host::test::LoopbackServer> server;
};

std::mutex gLock;
std::map<int, std::shared_ptr<TestServer>> gServers;
// Starts at 1 and grows, which leaves 0 free as StartHttpServer's failure result and keeps the id
// of a stopped server from naming a later one.
int gNextId = 1;

// Takes gLock, which is not recursive, so a caller must not hold it. The shared pointer keeps the
// entry alive after the lock is released; an unknown id gives null.
std::shared_ptr<TestServer> Find(int id)
{
    std::lock_guard<std::mutex> guard(gLock);
    const auto found = gServers.find(id);
    return found == gServers.end() ? nullptr : found->second;
}

std::string PathOf(const std::string& target)
{
    // "/a?x=1" gives "/a"; without a "?" find returns npos and substr keeps the whole target.
    return target.substr(0, target.find('?'));
}

void Answer(TestServer& owner, const host::test::HttpRequest& request, host::test::LoopbackConnection& connection)
{
    Route route;
    bool known;
    {
        std::lock_guard<std::mutex> guard(gLock);
        const std::string path = PathOf(request.target);
        // Counted before the lookup, so unknown and stalled paths count too, and a request is
        // visible to the test before its answer is sent.
        ++owner.counts[path];
        const auto found = owner.routes.find(path);
        known = found != owner.routes.end();
        // Copied under the lock, so that the wait and the write below run without it and one
        // stalled connection doesn't block the others.
        if (known)
            route = found->second;
    }
    if (route.stall)
    {
        connection.WaitForPeerClose();
        connection.Close();
        return;
    }
    if (!known)
        route.status = 404;
    connection.Write(host::test::LoopbackServer::Response(route.status, route.status < 300 ? "OK" : "Status", route.fields, route.body));
}

// Splits "Name: value" lines: "A: 1\nB:2" gives {A, 1} and {B, 2}. A line without a colon is
// dropped, and a repeated name stays as two fields in order.
std::vector<std::pair<std::string, std::string>> ParseFields(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            // Skips the spaces after the colon; nothing but spaces there gives an empty value.
            const size_t value = line.find_first_not_of(' ', colon + 1);
            fields.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
        }
        start = end + 1;
    }
    return fields;
}

int StartHttpServer(unsigned char tls)
{
    auto owner = std::make_shared<TestServer>();
    // A plain pointer, since a shared one held by the server's handler would keep the TestServer
    // that owns the server alive for ever.
    TestServer* raw = owner.get();
    owner->server = std::make_unique<host::test::LoopbackServer>(
        [raw](const host::test::HttpRequest& request, host::test::LoopbackConnection& connection) { Answer(*raw, request, connection); }, tls != 0);
    if (!owner->server->IsRunning())
        return 0;
    std::lock_guard<std::mutex> guard(gLock);
    gServers[gNextId] = owner;
    return gNextId++;
}

// The server is destroyed outside the lock: its destructor joins connection threads that take it.
void StopHttpServer(int id)
{
    std::shared_ptr<TestServer> owner;
    {
        std::lock_guard<std::mutex> guard(gLock);
        const auto found = gServers.find(id);
        if (found == gServers.end())
            return;
        // This reference keeps the routes and counts alive between the erase and the end of the
        // server's threads.
        owner = found->second;
        gServers.erase(found);
    }
    owner->server.reset();
}

ScriptingString* HttpServerBaseUrl(int id)
{
    const auto owner = Find(id);
    return scripting_string_new(owner ? owner->server->BaseURL().c_str() : "");
}

ScriptingString* HttpServerCertificatePath(int id)
{
    const auto owner = Find(id);
    return scripting_string_new(owner ? owner->server->CertificatePath().c_str() : "");
}

void ServeHttp(int id, ICallString path, int status, ICallString headers, ScriptingArray* body)
{
    const auto owner = Find(id);
    if (!owner)
        return;
    const uintptr_t length = scripting_array_length_safe(body);
    // An empty body has no element 0 to point at; null with length 0 makes the assign below an
    // empty range.
    const char* data = length != 0 ? (const char*)scripting_array_element_ptr(body, 0, 1) : nullptr;
    Route route;
    route.status = status;
    route.fields = ParseFields(headers.AsUTF8());
    route.body.assign(data, data + length);
    std::lock_guard<std::mutex> guard(gLock);
    // Replaces the path's earlier route as a whole and leaves its count. Requests are looked up
    // without their query, so the path is given without one.
    owner->routes[path.AsUTF8()] = route;
}

void StallHttp(int id, ICallString path)
{
    const auto owner = Find(id);
    if (!owner)
        return;
    Route route;
    route.stall = true;
    std::lock_guard<std::mutex> guard(gLock);
    owner->routes[path.AsUTF8()] = route;
}

// The requests for the path since the server started; 0 for an unknown server or a path not yet
// requested.
int HttpRequestCount(int id, ICallString path)
{
    const auto owner = Find(id);
    if (!owner)
        return 0;
    std::lock_guard<std::mutex> guard(gLock);
    const auto found = owner->counts.find(path.AsUTF8());
    return found == owner->counts.end() ? 0 : found->second;
}

void RegisterHttpHostCalls()
{
    // The casts drop the parameter types, so each body's parameters have to be kept in step with
    // the script declaration by hand.
    scripting_add_internal_call("DerudTesting.Engine::StartHttpServer", (const void*)&StartHttpServer);
    scripting_add_internal_call("DerudTesting.Engine::StopHttpServer", (const void*)&StopHttpServer);
    scripting_add_internal_call("DerudTesting.Engine::HttpServerBaseUrl", (const void*)&HttpServerBaseUrl);
    scripting_add_internal_call("DerudTesting.Engine::HttpServerCertificatePath", (const void*)&HttpServerCertificatePath);
    scripting_add_internal_call("DerudTesting.Engine::ServeHttp", (const void*)&ServeHttp);
    scripting_add_internal_call("DerudTesting.Engine::StallHttp", (const void*)&StallHttp);
    scripting_add_internal_call("DerudTesting.Engine::HttpRequestCount", (const void*)&HttpRequestCount);
}
InternalCallRegistration sHttpHostCalls(&RegisterHttpHostCalls);
}
