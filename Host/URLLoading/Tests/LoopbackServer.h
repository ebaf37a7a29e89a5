#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A test HTTP/1.1 server on 127.0.0.1 (an ephemeral port), plain or TLS. With TLS it makes an
// EC P-256 key and a self-signed certificate for 127.0.0.1 and localhost when it starts, and
// writes the certificate to a PEM file a client can trust. Every connection gets a thread of its
// own and keeps reading requests (keep-alive) until the client closes it or the handler does;
// the handler writes whatever bytes it likes, so malformed answers, early closes and stalls are
// one lambda each.
//
// Threads: the handler runs on the connection's thread. The destructor closes every socket and
// joins every thread (a handler waiting for the peer wakes then).
namespace host::test
{
struct HttpRequest
{
    std::string method, target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first value of a field (case-insensitive name); "" when absent.
    std::string Header(const std::string& name) const;
};

class LoopbackConnection
{
public:
    virtual ~LoopbackConnection() = default;
    virtual bool Write(const void* bytes, size_t count) = 0;
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Ends the connection after the handler returns (no further request is read).
    void Close() { m_Close = true; }
    bool Closing() const { return m_Close; }
    // Blocks until the peer closes the connection (or the server stops); what arrives is dropped.
    virtual void WaitForPeerClose() = 0;

private:
    bool m_Close = false;
};

// Every request a server's handler saw, in order: the handler adds from its connection's
// thread, the test copies on its own.
class RequestJournal
{
public:
    void Add(const HttpRequest& request)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Requests.push_back(request);
    }
    std::vector<HttpRequest> Copy()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Requests;
    }

private:
    std::mutex m_Lock;
    std::vector<HttpRequest> m_Requests;
};

class LoopbackServer
{
public:
    typedef std::function<void(const HttpRequest&, LoopbackConnection&)> Handler;

    explicit LoopbackServer(Handler handler, bool tls = false);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool IsRunning() const { return m_Listen >= 0; }
    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" or "https://...".
    std::string BaseURL() const;
    // The PEM file of the TLS certificate ("" without TLS).
    const std::string& CertificatePath() const { return m_CertificatePath; }
    int RequestCount() const { return m_Requests.load(); }

    // A whole response: status line with `reason`, the fields, "Content-Length" of the body
    // unless a field already states a length or a transfer coding, then the body.
    static std::string Response(int status, const std::string& reason,
                                const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body);

private:
    void Accept();
    void Serve(int fd);
    bool MakeCertificate();

    Handler m_Handler;
    SSL_CTX* m_Tls = nullptr;
    std::string m_CertificatePath;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<int> m_Requests{0};
    std::mutex m_Lock;
    std::vector<int> m_Open;
    std::vector<std::thread> m_Threads;
    std::thread m_Acceptor;
};
}

// ---- implementation (header-only: every test executable that uses the server compiles it)

namespace host::test
{
namespace detail
{
inline bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// One accepted socket, plain or through TLS.
class SocketConnection : public LoopbackConnection
{
public:
    SocketConnection(int fd, SSL* ssl) : m_Fd(fd), m_Ssl(ssl) {}
    ~SocketConnection() override
    {
        if (m_Ssl)
        {
            SSL_shutdown(m_Ssl);
            SSL_free(m_Ssl);
        }
    }
    bool Write(const void* bytes, size_t count) override
    {
        const char* p = static_cast<const char*>(bytes);
        while (count > 0)
        {
            const long n = m_Ssl ? SSL_write(m_Ssl, p, (int)std::min<size_t>(count, 1 << 30))
                                 : (long)::send(m_Fd, p, count, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            p += n;
            count -= (size_t)n;
        }
        return true;
    }
    // Up to `count` bytes; 0 at the end or on an error.
    long Read(char* buffer, size_t count)
    {
        const long n = m_Ssl ? SSL_read(m_Ssl, buffer, (int)count) : (long)::recv(m_Fd, buffer, count, 0);
        return n > 0 ? n : 0;
    }
    void WaitForPeerClose() override
    {
        char buffer[4096];
        while (Read(buffer, sizeof buffer) > 0)
        {
        }
    }
    // The next request; false at the end of the stream or on a malformed one.
    bool ReadRequest(HttpRequest& request)
    {
        size_t end;
        while ((end = m_Pending.find("\r\n\r\n")) == std::string::npos)
        {
            if (!Fill())
                return false;
        }
        const std::string head = m_Pending.substr(0, end);
        m_Pending.erase(0, end + 4);
        request = HttpRequest();
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const size_t a = first.find(' '), b = first.rfind(' ');
        if (a == std::string::npos || b == a)
            return false;
        request.method = first.substr(0, a);
        request.target = first.substr(a + 1, b - a - 1);
        while (lineEnd != std::string::npos)
        {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            lineEnd = next;
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            request.headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
        const size_t length = (size_t)std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
        while (m_Pending.size() < length)
        {
            if (!Fill())
                return false;
        }
        request.body = m_Pending.substr(0, length);
        m_Pending.erase(0, length);
        return true;
    }

private:
    bool Fill()
    {
        char buffer[65536];
        const long n = Read(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_Pending.append(buffer, (size_t)n);
        return true;
    }

    int m_Fd;
    SSL* m_Ssl;
    std::string m_Pending;
};
}

inline std::string HttpRequest::Header(const std::string& name) const
{
    for (const auto& field : headers)
    {
        if (detail::SameName(field.first, name))
            return field.second;
    }
    return std::string();
}

inline LoopbackServer::LoopbackServer(Handler handler, bool tls) : m_Handler(std::move(handler))
{
    if (tls && !MakeCertificate())
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        ::close(fd);
        return;
    }
    m_Listen = fd;
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { Accept(); });
}

inline LoopbackServer::~LoopbackServer()
{
    m_Stopping = true;
    if (m_Listen >= 0)
        ::shutdown(m_Listen, SHUT_RDWR);
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (int fd : m_Open)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& thread : m_Threads)
        thread.join();
    if (m_Listen >= 0)
        ::close(m_Listen);
    if (m_Tls)
        SSL_CTX_free(m_Tls);
    if (!m_CertificatePath.empty())
        std::filesystem::remove_all(std::filesystem::path(m_CertificatePath).parent_path());
}

inline std::string LoopbackServer::BaseURL() const
{
    return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port);
}

inline std::string LoopbackServer::Response(int status, const std::string& reason,
                                            const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    bool framed = false;
    for (const auto& field : fields)
    {
        out += field.first + ": " + field.second + "\r\n";
        framed = framed || detail::SameName(field.first, "Content-Length") || detail::SameName(field.first, "Transfer-Encoding");
    }
    if (!framed)
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

inline void LoopbackServer::Accept()
{
    // The TLS side writes through the socket with write(), which raises SIGPIPE when the client
    // has already hung up (a client refusing the certificate closes during the handshake, and
    // the handshake or the closing notice then writes into the closed socket): blocked on this
    // thread and, inherited, on every connection thread, such a write fails with EPIPE instead
    // of ending the test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!m_Stopping)
    {
        const int fd = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (m_Stopping)
                return;
            continue;
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Stopping)
        {
            ::close(fd);
            return;
        }
        m_Open.push_back(fd);
        m_Threads.emplace_back([this, fd] { Serve(fd); });
    }
}

inline void LoopbackServer::Serve(int fd)
{
    SSL* ssl = nullptr;
    if (m_Tls)
    {
        ssl = SSL_new(m_Tls);
        SSL_set_fd(ssl, fd);
        // A client refusing the certificate ends the handshake here.
        if (SSL_accept(ssl) != 1)
        {
            SSL_free(ssl);
            ssl = nullptr;
            ERR_clear_error();
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Open.erase(std::remove(m_Open.begin(), m_Open.end(), fd), m_Open.end());
            ::close(fd);
            return;
        }
    }
    {
        detail::SocketConnection connection(fd, ssl);
        HttpRequest request;
        while (!m_Stopping && !connection.Closing() && connection.ReadRequest(request))
        {
            ++m_Requests;
            m_Handler(request, connection);
        }
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Open.erase(std::remove(m_Open.begin(), m_Open.end(), fd), m_Open.end());
    ::close(fd);
}

inline bool LoopbackServer::MakeCertificate()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool made = key && certificate;
    if (made)
    {
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), (long)(std::random_device{}() & 0x7fffffff) + 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        for (const auto& extension : {std::make_pair(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"),
                                      std::make_pair(NID_basic_constraints, "critical,CA:TRUE")})
        {
            X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &context, extension.first, extension.second);
            made = made && e && X509_add_ext(certificate, e, -1) == 1;
            X509_EXTENSION_free(e);
        }
        made = made && X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    char folder[] = "/tmp/loopback-tls-XXXXXX";
    if (made && ::mkdtemp(folder))
    {
        m_CertificatePath = std::string(folder) + "/certificate.pem";
        FILE* f = std::fopen(m_CertificatePath.c_str(), "w");
        made = f && PEM_write_X509(f, certificate) == 1;
        if (f)
            std::fclose(f);
    }
    else
        made = false;
    if (made)
    {
        m_Tls = SSL_CTX_new(TLS_server_method());
        made = m_Tls && SSL_CTX_use_certificate(m_Tls, certificate) == 1 && SSL_CTX_use_PrivateKey(m_Tls, key) == 1;
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}
}
