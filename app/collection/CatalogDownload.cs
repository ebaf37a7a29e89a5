using System;
using System.IO;
using System.Net;

namespace AppCollection
{
    // One synchronous download into a file: http and https only, every redirect checked and at
    // most three followed, the body bounded, written beside the target as ".part" and renamed
    // over it only when whole, so a cut download never passes for a cached file. Any failure
    // throws with the reason and leaves no file.
    public static class CatalogDownload
    {
        public const string PartSuffix = ".part";

        // `usable`, when given, judges the whole body before it takes the target's name: a body
        // it refuses is a failed download like a cut one.
        public static void ToFile(string url, string target, long maxBytes, Func<byte[], bool> usable = null)
        {
            string part = target + PartSuffix;
            try
            {
                using (HttpWebResponse response = Fetch(url))
                    CopyBounded(response, part, maxBytes);
                if (usable != null && !usable(File.ReadAllBytes(part)))
                    throw new WebException(CollectionTexts.NotAPicture);
                File.Move(part, target);
            }
            finally
            {
                if (File.Exists(part))
                    File.Delete(part);
            }
        }

        static HttpWebResponse Fetch(string url)
        {
            Uri address = CheckedAddress(url, null);
            for (int redirects = 0; ; ++redirects)
            {
                HttpWebResponse response = Request(address);
                int status = (int)response.StatusCode;
                if (status < 300 || status >= 400)
                {
                    if (status >= 200 && status < 300)
                        return response;
                    response.Close();
                    throw new WebException(string.Format(CollectionTexts.HttpStatus, status));
                }
                string location = response.Headers[HttpResponseHeader.Location];
                response.Close();
                if (string.IsNullOrEmpty(location))
                    throw new WebException(CollectionTexts.NoLocation);
                if (redirects == CatalogSettings.MaxRedirects)
                    throw new WebException(string.Format(CollectionTexts.TooManyRedirects, CatalogSettings.MaxRedirects));
                address = CheckedAddress(location, address);
            }
        }

        static Uri CheckedAddress(string text, Uri relativeTo)
        {
            Uri address = relativeTo == null ? new Uri(text, UriKind.Absolute) : new Uri(relativeTo, text);
            if (address.Scheme != Uri.UriSchemeHttp && address.Scheme != Uri.UriSchemeHttps)
                throw new WebException(string.Format(CollectionTexts.BadScheme, address.Scheme));
            return address;
        }

        // Redirects are followed by hand so that each target's scheme is checked; error
        // statuses come back as responses so that their bodies are never saved.
        static HttpWebResponse Request(Uri address)
        {
            HttpWebRequest request = (HttpWebRequest)WebRequest.Create(address);
            request.AllowAutoRedirect = false;
            request.Timeout = CatalogSettings.TimeoutMilliseconds;
            request.ReadWriteTimeout = CatalogSettings.TimeoutMilliseconds;
            if (CatalogSettings.CertificateCheck != null)
                request.ServerCertificateValidationCallback = CatalogSettings.CertificateCheck;
            try
            {
                return (HttpWebResponse)request.GetResponse();
            }
            catch (WebException e)
            {
                HttpWebResponse answer = e.Response as HttpWebResponse;
                if (answer == null)
                    throw;
                return answer;
            }
        }

        static void CopyBounded(HttpWebResponse response, string part, long maxBytes)
        {
            if (response.ContentLength > maxBytes)
                throw new WebException(string.Format(CollectionTexts.TooLarge, maxBytes));
            byte[] buffer = new byte[16384];
            long total = 0;
            using (Stream body = response.GetResponseStream())
            using (FileStream file = new FileStream(part, FileMode.Create, FileAccess.Write))
            {
                int read;
                while ((read = body.Read(buffer, 0, buffer.Length)) > 0)
                {
                    total += read;
                    if (total > maxBytes)
                        throw new WebException(string.Format(CollectionTexts.TooLarge, maxBytes));
                    file.Write(buffer, 0, read);
                }
                file.Flush(true);
            }
        }
    }
}
