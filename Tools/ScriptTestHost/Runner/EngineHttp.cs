using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for suites that talk HTTP: test servers on 127.0.0.1 (an ephemeral port),
    // plain or TLS with a certificate made at start (its PEM file given by path), answering each
    // path with a fixed response or by never answering, and counting the requests per path.
    // An unknown path answers 404. Servers live until stopped (every server of a suite should be
    // stopped in its tear-down). Main thread only; the servers answer on threads of their own.
    public static partial class Engine
    {
        // A server's id.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartHttpServer(bool tls);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopHttpServer(int server);

        // "http://127.0.0.1:<port>" or "https://...".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string HttpServerBaseUrl(int server);

        // "" without TLS.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string HttpServerCertificatePath(int server);

        // The response to a path (the request target without its query): status, header lines
        // ("Name: value", one a line; a length is added unless given) and body.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ServeHttp(int server, string path, int status, string headers, byte[] body);

        // The path's requests are read and never answered: the connection stays open until the
        // client gives up or the server stops.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StallHttp(int server, string path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int HttpRequestCount(int server, string path);
    }
}
