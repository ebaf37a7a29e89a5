using System;
using System.Collections;
using VuzerAroved;

namespace AppCollection
{
    // Loads an image file of the catalogue's cache through the engine's web request, as the
    // catalogue display and the figure rows show them.
    public static class CatalogImages
    {
        // Hands the image to `loaded` (in a texture that takes the image's size); a file that
        // cannot be loaded logs its path and hands nothing. Its request is always released.
        public static IEnumerator LoadFile(string path, Action<Texture2D> loaded)
        {
            WWW request = new WWW(string.Format(CollectionTexts.FileAddressFormat, path));
            yield return request;
            if (request.error != null)
                CollectionLog.Log.ErrorFormat(CollectionTexts.ImageNotLoaded, path, request.error);
            else
            {
                Texture2D image = new Texture2D(2, 2, TextureFormat.RGB24, false);
                request.LoadImageIntoTexture(image);
                loaded(image);
            }
            request.Dispose();
        }
    }
}
