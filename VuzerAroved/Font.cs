using System;
using System.ComponentModel;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A font asset: a bitmap font with a fixed glyph table, or a dynamic font whose glyphs are
    // rendered on demand from the device's fonts into a texture that grows and is rebuilt as
    // characters are requested. textureRebuilt announces every rebuild, so text made from the old
    // texture coordinates can be made again. Main thread, like every engine object.
    public sealed class Font : Object
    {
        public delegate void FontTextureRebuildCallback();

        public static event Action<Font> textureRebuilt;

        // Kept beside the static event for code written against the older per-font callback.
        event FontTextureRebuildCallback m_FontTextureRebuildCallback;

        public Font()
        {
            Internal_CreateFont(this, null);
        }

        public Font(string name)
        {
            Internal_CreateFont(this, name);
        }

        Font(string[] names, int size)
        {
            Internal_CreateDynamicFont(this, names, size);
        }

        public static Font CreateDynamicFontFromOSFont(string fontname, int size)
        {
            return new Font(new string[] { fontname }, size);
        }

        public static Font CreateDynamicFontFromOSFont(string[] fontnames, int size)
        {
            return new Font(fontnames, size);
        }

        // A family with styled faces is listed once per face (" Bold", " Italic", " Bold Italic").
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] GetOSInstalledFontNames();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateFont(Font _font, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateDynamicFont(Font _font, string[] _names, int size);

        // At the font's own size and style.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        public extern string[] fontNames
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // A new array on every get; a set replaces the table.
        public extern CharacterInfo[] characterInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Puts the characters into the texture at that size and style, rebuilding it if needed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        public void RequestCharactersInTexture(string characters, int size)
        {
            RequestCharactersInTexture(characters, size, FontStyle.Normal);
        }

        public void RequestCharactersInTexture(string characters)
        {
            RequestCharactersInTexture(characters, 0, FontStyle.Normal);
        }

        // False, and info untouched, when the glyph is not in the texture at that size and style.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size)
        {
            return GetCharacterInfo(ch, out info, size, FontStyle.Normal);
        }

        public bool GetCharacterInfo(char ch, out CharacterInfo info)
        {
            return GetCharacterInfo(ch, out info, 0, FontStyle.Normal);
        }

        public extern bool dynamic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The material whose main texture is the glyph texture.
        // Declared again on BillboardAsset and Renderer: each class binds its own native calls,
        // and the API gives the classes no common base for these members.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int ascent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int lineHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int fontSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("Font.textureRebuildCallback has been deprecated. Use Font.textureRebuilt instead.")]
        [EditorBrowsable(EditorBrowsableState.Never)]
        public FontTextureRebuildCallback textureRebuildCallback
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        // Four vertices a character plus the four the generator closes with.
        public static int GetMaxVertsForString(string str)
        {
            return str.Length * 4 + 4;
        }

        // Called by the engine after a font's texture was rebuilt: the static handlers first,
        // then the font's own callback (a null font raises between the two).
        [RequiredByNativeCode]
        static void InvokeTextureRebuilt_Internal(Font font)
        {
            Action<Font> handlers = textureRebuilt;
            if (handlers != null)
                handlers(font);
            if (font.m_FontTextureRebuildCallback != null)
                font.m_FontTextureRebuildCallback();
        }
    }
}
