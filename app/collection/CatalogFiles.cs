using System.IO;
using System.Text.RegularExpressions;
using VuzerAroved;

namespace AppCollection
{
    // Cached files are named after the last segment of their address. That segment comes from
    // the server, so only plain names are accepted: no separators, no "." or "..", nothing
    // hidden, at most 128 characters; the query and fragment are not part of it.
    public static class CatalogFiles
    {
        static readonly Regex PlainName = new Regex("^[A-Za-z0-9._-]{1,128}$");

        // The text after the last "/" of the address without its query and fragment ("" for null).
        public static string LastSegment(string url)
        {
            if (url == null)
                return string.Empty;
            int cut = url.IndexOfAny(new[] { '?', '#' });
            string path = cut < 0 ? url : url.Substring(0, cut);
            return path.Substring(path.LastIndexOf('/') + 1);
        }

        public static bool IsCacheName(string name)
        {
            return name != null && PlainName.IsMatch(name) && name[0] != '.';
        }

        // True when the engine's resource loader has a texture at the path: such images are
        // built into the app and never downloaded.
        public static bool IsBuiltInImage(string path)
        {
            if (string.IsNullOrEmpty(path) || path.Contains("://"))
                return false;
            return Resources.Load(path, typeof(Texture2D)) != null;
        }

        public static void DeleteIfPresent(string path)
        {
            if (File.Exists(path))
                File.Delete(path);
        }
    }
}
