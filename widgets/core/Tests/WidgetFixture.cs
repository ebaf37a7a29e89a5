using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsCoreTests
{
    // A widget that fills one quad over its rectangle with its own material.
    public class TestQuad : UIWidget
    {
        Material mMaterial;

        public override Material material
        {
            get { return mMaterial; }
            set
            {
                if (mMaterial == value)
                    return;
                RemoveFromPanel();
                mMaterial = value;
                MarkAsChanged();
            }
        }

        public int fills;

        public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
        {
            ++fills;
            Vector4 d = drawingDimensions;
            verts.Add(new Vector3(d.x, d.y));
            verts.Add(new Vector3(d.x, d.w));
            verts.Add(new Vector3(d.z, d.w));
            verts.Add(new Vector3(d.z, d.y));
            uvs.Add(new Vector2(0f, 0f));
            uvs.Add(new Vector2(0f, 1f));
            uvs.Add(new Vector2(1f, 1f));
            uvs.Add(new Vector2(1f, 0f));
            Color c = color;
            c.a = finalAlpha;
            Color32 c32 = c;
            for (int i = 0; i < 4; ++i)
                cols.Add(c32);
        }
    }

    // Objects a test makes are destroyed after it, with the draw calls their panels made.
    public abstract class WidgetFixture
    {
        const string PlaceholderPass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

        readonly List<GameObject> made = new List<GameObject>();
        readonly List<Object> assets = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            Engine.EnsurePhysicsManager();
            Engine.EnsurePhysics2D();
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            made.Clear();
            foreach (UIRoot root in UIRoot.list.ToArray())
                if (root != null)
                    Engine.DestroyImmediate(root.gameObject.GetInstanceID());
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
            foreach (Object asset in assets)
                if (asset != null)
                    Engine.DestroyImmediate(asset.GetInstanceID());
            assets.Clear();
            Frames(1);
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected GameObject Child(GameObject parent, string name)
        {
            GameObject child = Engine.CreateGameObject(name);
            child.transform.parent = parent.transform;
            child.transform.localPosition = Vector3.zero;
            child.transform.localScale = Vector3.one;
            child.layer = parent.layer;
            return child;
        }

        protected T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

#pragma warning disable 618 // a shader made from text: the suite has no shader assets
        protected Material MakeMaterial(string shaderName)
        {
            Material material = new Material("Shader \"" + shaderName + "\" { SubShader { Tags { \"Queue\" = \"Transparent\" } " +
                                             PlaceholderPass + " } }");
            assets.Add(material);
            return material;
        }
#pragma warning restore 618

        protected UIPanel MakePanel(string name)
        {
            return Add<UIPanel>(Make(name));
        }

        protected TestQuad MakeQuad(UIPanel panel, Material material, int depth)
        {
            TestQuad quad = Add<TestQuad>(Child(panel.gameObject, "quad" + depth));
            quad.material = material;
            quad.depth = depth;
            return quad;
        }

        // The time manager's frame (Time.frameCount, which the toolkit's once-a-frame guards
        // read) moves with the script frames.
        protected static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, FrameSeconds);
                Engine.RunScriptFrames(1, FrameSeconds);
            }
        }

        const float FrameSeconds = 0.02f;

        // The messages of the warnings and errors the facade logged, without its line prefix.
        protected static string[] Errors(Action body)
        {
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(FacadePrefix, StringComparison.Ordinal) + FacadePrefix.Length).TrimEnd('\n'))
                .ToArray();
        }

        const string FacadePrefix = "TolvarEngine.Debug - ";

        protected static int[] Queues(UIPanel panel)
        {
            return panel.drawCalls.Select(dc => dc.renderQueue).ToArray();
        }
    }
}
