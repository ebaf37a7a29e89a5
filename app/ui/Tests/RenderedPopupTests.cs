using System.Collections.Generic;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    // Popups drawn by their own screen camera (one unit a pixel) into a 64 x 64 target, read back
    // and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel): a grey panel
    // with one coloured quad for each button the popup's commands use.
    [TestFixture]
    public class RenderedPopupTests : UiKitFixture
    {
        const int Size = 64;
        static readonly Color[] buttonColours = { Color.red, Color.green, Color.blue };
        Material material;

        [TestFixtureSetUp]
        public void LoadWidgetShaders()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [SetUp]
        public void Prepare()
        {
            foreach (System.Type type in new[] { typeof(PopupScreen), typeof(UIButton), typeof(UILabel), typeof(UIGrid), typeof(UIWidget), typeof(UITexture), typeof(UIPanel) })
                Engine.EnsureScriptAsset(type);
            material = RenderedFrame.WhiteMaterial();
        }

        [TearDown]
        public void DestroyDrawn()
        {
            RenderedFrame.Destroy(material);
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
        }

        UITexture Quad(GameObject parent, string name, int depth, Color color, int width, int height)
        {
            GameObject go = new GameObject(name);
            Engine.SetParentOfGameObject(go, parent);
            UITexture quad = Add<UITexture>(go);
            quad.material = material;
            quad.depth = depth;
            quad.color = color;
            quad.SetDimensions(width, height);
            return quad;
        }

        // A 56 x 32 panel over three 14 x 10 button slots, 18 apart, in a centred grid.
        RData DrawnPopupPrefab(string name)
        {
            RData data = Prefab(name, typeof(PopupScreen));
            GameObject prefab = (GameObject)loader.Assets[name];
            Add<UIPanel>(prefab);
            PopupScreen screen = prefab.GetComponent<PopupScreen>();
            Quad(prefab, "panel", 0, Color.grey, 56, 32);
            GameObject grid = new GameObject("buttons");
            Engine.SetParentOfGameObject(grid, prefab);
            grid.transform.localPosition = new Vector3(0f, -6f, 0f);
            screen.buttonGrid = Add<UIGrid>(grid);
            screen.buttonGrid.cellWidth = 18f;
            screen.buttonGrid.pivot = UIWidget.Pivot.Center;
            for (int i = 0; i < 3; i++)
            {
                UITexture button = Quad(grid, "button " + i, 1, buttonColours[i], 14, 10);
                button.gameObject.AddComponent<BoxCollider>();
                screen.buttons.Add(Add<UIButton>(button.gameObject));
                GameObject label = new GameObject("label " + i);
                Engine.SetParentOfGameObject(label, button.gameObject);
                screen.buttonLabels.Add(Add<UILabel>(label));
            }
            GameObject description = new GameObject("description");
            Engine.SetParentOfGameObject(description, prefab);
            screen.descriptionLabel = Add<UILabel>(description);
            return data;
        }

        [TestCase(1)]
        [TestCase(2)]
        [TestCase(3)]
        public void APopupDrawsOneButtonForEachCommand(int count)
        {
            PopupData popup = new PopupData { Title = "T" + count, PopupPrefab = DrawnPopupPrefab("Drawn" + count) };
            for (int i = 0; i < count; i++)
                popup.AddCommand("command " + i, () => { }, "tag" + i);
            popups.ShowPopup(popup);
            Idle();
            IList<ScreenInfos> list = screens.GetLayerScreens(new Layer(1));
            Assert.AreEqual(1, list.Count, "one popup screen");
            PopupScreen screen = (PopupScreen)list[0].m_Screen;
            Frames(2);
            Compare(screen, "PopupButtons" + count + ".png");
        }

        // The screen's own camera looks at it from in front, one unit a pixel.
        void Compare(PopupScreen screen, string golden)
        {
            Camera camera = screen.m_Cameras[0];
            camera.transform.position = screen.transform.position + new Vector3(0f, 0f, -10f);
            camera.transform.rotation = Quaternion.identity;
            camera.orthographic = true;
            camera.orthographicSize = Size / 2 * screen.transform.lossyScale.y;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.cullingMask = -1;
            Assert.AreEqual("", RenderedFrame.Compare(camera, Size, golden));
        }
    }
}
