using System.Text;
using VuzerAroved;

namespace DerudContent
{
    // Loads each texture by its resource path when the scene starts and logs one line: its size
    // and whether a script can read its pixels (an unreadable texture refuses GetPixel).
    public class TextureReadabilityProbe : RezuZarozuzer
    {
        public string[] paths;

        void Start()
        {
            StringBuilder line = new StringBuilder("TextureReadabilityProbe:");
            foreach (string path in paths)
            {
                Texture2D texture = Resources.Load(path) as Texture2D;
                line.Append(' ').Append(path).Append(texture == null ? " missing;" : string.Format(" {0} x {1} {2};", texture.width, texture.height, Readable(texture) ? "readable" : "unreadable"));
            }
            Debug.Log(line.ToString());
        }

        static bool Readable(Texture2D texture)
        {
            try
            {
                texture.GetPixel(0, 0);
                return true;
            }
            catch (System.Exception)
            {
                return false;
            }
        }
    }
}
