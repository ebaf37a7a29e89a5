using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsSpritesTests
{
    // A sprite widget whose border, pixel size and texture a test sets, filling the geometry
    // lists it is handed with the UV rectangles it is given.
    public class TestSprite : UIBasicSprite
    {
        public Vector4 testBorder;
        public float testPixelSize = 1f;
        public Texture testTexture;
        public bool testPremultiplied;

        public override Vector4 border { get { return testBorder; } set { testBorder = value; } }
        public override float pixelSize { get { return testPixelSize; } }
        public override bool premultipliedAlpha { get { return testPremultiplied; } }

        public override Texture mainTexture
        {
            get { return testTexture; }
            set { testTexture = value; }
        }

        public void FillInto(UIGeometry geometry, Rect outer, Rect inner)
        {
            Fill(geometry.vertices, geometry.texCoords, geometry.colors, outer, inner);
        }
    }

    // Objects and assets a test makes are destroyed after it.
    public abstract class SpriteFixture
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
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            made.Clear();
            foreach (Object asset in assets)
                if (asset != null)
                    Engine.DestroyImmediate(asset.GetInstanceID());
            assets.Clear();
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected T Add<T>(GameObject gameObject) where T : Component
        {
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        protected T Keep<T>(T asset) where T : Object
        {
            assets.Add(asset);
            return asset;
        }

#pragma warning disable 618 // a shader made from text: the suite has no shader assets
        protected Material MakeMaterial(string shaderName)
        {
            return Keep(new Material("Shader \"" + shaderName + "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                                     "SubShader { Tags { \"Queue\" = \"Transparent\" } " + PlaceholderPass + " } }"));
        }
#pragma warning restore 618

        protected Texture2D MakeTexture(int width, int height)
        {
            return Keep(new Texture2D(width, height, TextureFormat.ARGB32, false));
        }

        // An atlas over a 64 x 64 texture whose sprites are given as (name, x, y, width, height).
        protected UIAtlas MakeTexturedAtlas(string name, params object[] sprites)
        {
            UIAtlas atlas = MakeAtlas(name);
            Material material = MakeMaterial("Widget Colored");
            material.mainTexture = MakeTexture(64, 64);
            atlas.spriteMaterial = material;
            for (int i = 0; i + 4 < sprites.Length; i += 5)
            {
                UISpriteData sd = new UISpriteData();
                sd.name = (string)sprites[i];
                sd.SetRect((int)sprites[i + 1], (int)sprites[i + 2], (int)sprites[i + 3], (int)sprites[i + 4]);
                atlas.spriteList.Add(sd);
            }
            return atlas;
        }

        // The atlas's object as the asset "folder/name" of the data dictionary and the resources.
        protected static RData RegisterAtlas(string folder, string name, UIAtlas atlas)
        {
            Engine.AddResource(folder + "/" + name, atlas.gameObject);
            RDataDictionary.AddValue(folder + "/" + name, new RDataValue(folder, name, typeof(GameObject)));
            return new RData(folder, name, typeof(GameObject));
        }

        protected UIAtlas MakeAtlas(string name, params string[] spriteNames)
        {
            UIAtlas atlas = Add<UIAtlas>(Make(name));
            foreach (string spriteName in spriteNames)
            {
                UISpriteData sd = new UISpriteData();
                sd.name = spriteName;
                atlas.spriteList.Add(sd);
            }
            return atlas;
        }
    }
}
