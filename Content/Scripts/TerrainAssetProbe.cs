using System.Globalization;
using System.Text;
using VuzerAroved;

namespace DerudContent
{
    // Loads the generated terrain data asset by its resource path when the scene starts and logs
    // one line of what came back: the heightmap's size and a height, the layers and two alphamap
    // weights,
    // the detail grid and its grass, the trees and their prototype.
    public class TerrainAssetProbe : RezuZarozuzer
    {
        public string dataPath;

        void Start()
        {
            TerrainData data = Resources.Load(dataPath) as TerrainData;
            StringBuilder line = new StringBuilder("TerrainAssetProbe: ");
            if (data == null)
            {
                Debug.Log(line.Append("missing").ToString());
                return;
            }
            CultureInfo c = CultureInfo.InvariantCulture;
            Vector3 size = data.size;
            int[,] grass = data.GetDetailLayer(0, 0, data.detailWidth, data.detailHeight, 0);
            int blades = 0;
            foreach (int count in grass)
                blades += count;
            TreePrototype[] trees = data.treePrototypes;
            line.Append(data.name).Append(' ').Append(data.heightmapWidth).Append(" x ").Append(data.heightmapHeight)
                .Append(" heights over ").Append(size.x.ToString("0", c)).Append(" x ").Append(size.y.ToString("0", c))
                .Append(" x ").Append(size.z.ToString("0", c))
                .Append(", centre at ").Append(data.GetHeight(64, 64).ToString("0.00", c))
                .Append(", ").Append(data.alphamapLayers).Append(" layers in ").Append(data.alphamapTextures.Length).Append(" alphamaps of ")
                .Append(data.alphamapResolution).Append(" (rock ").Append(data.GetAlphamaps(41, 25, 1, 1)[0, 0, 1].ToString("0.00", c))
                .Append(" on the hill, ").Append(data.GetAlphamaps(2, 60, 1, 1)[0, 0, 1].ToString("0.00", c)).Append(" in the corner)")
                .Append(", detail ").Append(data.detailResolution).Append(" with ").Append(blades).Append(" blades")
                .Append(", ").Append(data.treeInstanceCount).Append(" trees of ")
                .Append(trees.Length == 1 && trees[0].prefab != null ? trees[0].prefab.name : "no prototype");
            Debug.Log(line.ToString());
        }
    }
}
