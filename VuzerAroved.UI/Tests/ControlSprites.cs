using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUITests
{
    // The seven sprites of the default controls, each decoded from a small PNG encoded in memory
    // (a flat colour per sprite, so that a wrong wiring shows). The caller destroys `made`.
    public static class ControlSprites
    {
        public static DefaultControls.Resources Make(List<Object> made)
        {
            Sprite[] sprites = new Sprite[7];
            for (int i = 0; i < sprites.Length; i++)
            {
                Texture2D source = new Texture2D(4, 4, TextureFormat.RGBA32, false);
                Color32[] pixels = new Color32[16];
                for (int p = 0; p < pixels.Length; p++)
                    pixels[p] = new Color32((byte)(40 * i), 255, (byte)(255 - 30 * i), 255);
                source.SetPixels32(pixels);
                source.Apply();
                byte[] png = source.EncodeToPNG();
                Object.DestroyImmediate(source);
                Texture2D decoded = new Texture2D(2, 2);
                decoded.LoadImage(png);
                made.Add(decoded);
                sprites[i] = Sprite.Create(decoded, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 100, 0, SpriteMeshType.FullRect, Vector4.zero);
                made.Add(sprites[i]);
            }
            return new DefaultControls.Resources
            {
                standard = sprites[0], background = sprites[1], inputField = sprites[2], knob = sprites[3],
                checkmark = sprites[4], dropdown = sprites[5], mask = sprites[6]
            };
        }
    }

    // A fixture with the seven sprites made fresh for each test and destroyed after it.
    public abstract class ControlsFixture : UIFixture
    {
        protected DefaultControls.Resources m_Resources;
        readonly List<Object> m_Sprites = new List<Object>();

        [SetUp]
        public void MakeSprites()
        {
            m_Resources = ControlSprites.Make(m_Sprites);
        }

        [TearDown]
        public void DropSprites()
        {
            foreach (Object made in m_Sprites)
                Object.DestroyImmediate(made);
            m_Sprites.Clear();
        }
    }
}
