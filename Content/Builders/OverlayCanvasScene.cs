using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // Gives level0 an overlay canvas in the top-right corner of the screen: four elements in a
    // row, whose canvas renderers Scripts/OverlayQuads.cs fills when the scene starts. The
    // elements are anchored to the canvas's upper-right corner, so they stay there at any size.
    public class OverlayCanvasScene : IContentBuilder
    {
        const int FirstScene = 0;

        public int Order { get { return 2; } }

        public void Build()
        {
            GameObject root = ContentBuild.CreateRoot("OverlayCanvas");
            Canvas canvas = root.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = 10;
            root.AddComponent<OverlayQuads>();
            for (int i = 0; i < 4; i++)
            {
                GameObject element = ContentBuild.CreateChild(root, "Quad" + i);
                RectTransform rect = element.AddComponent<RectTransform>();
                rect.anchorMin = new Vector2(1, 1);
                rect.anchorMax = new Vector2(1, 1);
                rect.pivot = new Vector2(1, 1);
                rect.sizeDelta = new Vector2(48, 48);
                rect.anchoredPosition = new Vector2(-16 - (3 - i) * 56, -16 - (i % 2) * 12);
                element.AddComponent<CanvasRenderer>();
            }
            ContentBuild.AddSceneRoot(FirstScene, root);
        }
    }
}
