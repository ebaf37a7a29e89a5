using System;
using System.Net;

namespace TolvarEngine
{
    // The class library's web client with the service's time-outs on every request it makes:
    // s_Timeout seconds to answer and, for HTTP, between two reads or writes. Its completion
    // and progress events come on the client's own thread.
    public class InternalWebClient : WebClient
    {
        public static int s_Timeout = 30;

        protected override WebRequest GetWebRequest(Uri address)
        {
            WebRequest request = base.GetWebRequest(address);
            request.Timeout = s_Timeout * 1000;
            HttpWebRequest http = request as HttpWebRequest;
            if (http != null)
                http.ReadWriteTimeout = s_Timeout * 1000;
            return request;
        }
    }
}
