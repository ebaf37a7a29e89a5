using System.Text;
using VuzerAroved;

namespace DerudTests
{
    // Static probes over the script procedural classes, called from
    // ProceduralMaterialBindingsTests.cpp. Each returns what it saw as text.
    public static class ProceduralProbe
    {
        // "name|label|group|type|range min max step|options|labels" per input, joined by ";".
        public static string Describe(ProceduralMaterial material)
        {
            StringBuilder text = new StringBuilder();
            foreach (ProceduralPropertyDescription d in material.GetProceduralPropertyDescriptions())
            {
                if (text.Length > 0)
                    text.Append(';');
                text.Append(d.name).Append('|').Append(d.label).Append('|').Append(d.group).Append('|').Append(d.type).Append('|');
                text.Append(d.hasRange ? "range " : "norange ").Append(d.minimum).Append(' ').Append(d.maximum).Append(' ').Append(d.step);
                text.Append('|').Append(string.Join(",", d.enumOptions)).Append('|').Append(string.Join(",", d.componentLabels));
            }
            return text.ToString();
        }

        // The material's state, then its textures: "behaviour readable frozen rate | name:type:alpha:owner ...".
        public static string State(ProceduralMaterial material)
        {
            StringBuilder text = new StringBuilder();
            text.Append(material.loadingBehavior).Append(' ').Append(material.isReadable).Append(' ').Append(material.isFrozen);
            text.Append(' ').Append(material.animationUpdateRate).Append(' ').Append(ProceduralMaterial.isSupported).Append(" |");
            foreach (Texture texture in material.GetGeneratedTextures())
            {
                ProceduralTexture output = (ProceduralTexture)texture;
                text.Append(' ').Append(output.name).Append(':').Append(output.GetProceduralOutputType()).Append(':').Append(output.hasAlpha);
                ProceduralMaterial owner = output.GetProceduralMaterial();
                text.Append(':').Append(owner != null ? owner.name : "none");
            }
            ProceduralTexture found = material.GetGeneratedTexture("Tiles_Checker");
            text.Append(" | found ").Append(found != null ? found.name : "none");
            return text.ToString();
        }

        // Sets Cells to 12.7 and Tint to (0.5, 0.25, 1, 1), reads both back and whether the
        // inputs exist.
        public static string SetAndRead(ProceduralMaterial material)
        {
            material.SetProceduralFloat("Cells", 12.7f);
            material.SetProceduralColor("Tint", new Color(0.5f, 0.25f, 1f, 1f));
            Color tint = material.GetProceduralColor("Tint");
            return material.GetProceduralFloat("Cells") + " " + tint.r + "," + tint.g + "," + tint.b + " " +
                   material.HasProceduralProperty("Cells") + " " + material.HasProceduralProperty("Nowhere");
        }
   
        // Freezes the material, then tries to set Cells: the exception's type and message, Cells
        // as it reads afterwards, and the frozen flag.
        public static string FreezeThenSet(ProceduralMaterial material)
        {
            material.FreezeAndReleaseSourceData();
            string caught = "nothing";
            try
            {
                material.SetProceduralFloat("Cells", 7f);
            }
            catch (System.InvalidOperationException e)
            {
                caught = "InvalidOperationException: " + e.Message;
            }
            return caught + " | Cells " + material.GetProceduralFloat("Cells") + " | frozen " + material.isFrozen;
        }

        // The cache size before and after setting it without substance data, then load-time
        // generation switched off.
        public static string CacheAndLoadTime(ProceduralMaterial material)
        {
            ProceduralCacheSize before = material.cacheSize;
            material.cacheSize = ProceduralCacheSize.Tiny;
            ProceduralCacheSize after = material.cacheSize;
            material.isLoadTimeGenerated = false;
            return before + " " + after + " | " + material.isLoadTimeGenerated + " " + material.loadingBehavior;
        }

        // The name of what Resources.Load finds at the path ("<none>" for nothing).
        public static string Load(string path)
        {
            Object found = Resources.Load(path);
            return found != null ? found.name : "<none>";
        }

        // The names of what Resources.LoadAll finds under the path, joined by ",".
        public static string LoadAll(string path)
        {
            Object[] found = Resources.LoadAll(path);
            string[] names = new string[found.Length];
            for (int i = 0; i < found.Length; i++)
                names[i] = found[i] != null ? found[i].name : "<none>";
            return string.Join(",", names);
        }

        // The pixel count and the first pixel's red and alpha.
        public static string Pixels(ProceduralTexture texture)
        {
            Color32[] pixels = texture.GetPixels32(0, 0, 0, 0);
            return pixels.Length + " " + pixels[0].r + " " + pixels[0].a;
        }
    }
}
