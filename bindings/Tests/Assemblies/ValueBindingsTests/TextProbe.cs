using System;
using System.Collections.Generic;
using System.Reflection;
using VuzerAroved;

namespace DerudTests
{
    // Fonts, character records and text generators for the native tests. Fonts over the device's
    // fonts are "Liberation Sans" (the test font configuration the native side installs).
    public static class TextProbe
    {
        static Font s_RebuiltFont;
        static string s_RebuiltLog = "";

#pragma warning disable 618
        static CharacterInfo Info(float[] a)
        {
            CharacterInfo info = new CharacterInfo();
            info.vert = new Rect(a[0], a[1], a[2], a[3]);
            if (a.Length >= 8)
                info.uv = new Rect(a[4], a[5], a[6], a[7]);
            if (a.Length >= 9)
                info.width = a[8];
            if (a.Length >= 10)
                info.flipped = a[9] != 0;
            return info;
        }

        static void AppendVert(List<float> o, CharacterInfo info)
        {
            o.Add(info.vert.x);
            o.Add(info.vert.y);
            o.Add(info.vert.width);
            o.Add(info.vert.height);
        }

        static void AppendUv(List<float> o, CharacterInfo info)
        {
            o.Add(info.uv.x);
            o.Add(info.uv.y);
            o.Add(info.uv.width);
            o.Add(info.uv.height);
        }
#pragma warning restore 618

        static void Append(List<float> o, Vector2 v)
        {
            o.Add(v.x);
            o.Add(v.y);
        }

        static object Field(object owner, string name)
        {
            return owner.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(owner);
        }

        static TextGenerationSettings Settings(Font font)
        {
            TextGenerationSettings s = new TextGenerationSettings();
            s.font = font;
            s.color = new Color(0.5f, 0.5f, 0.5f, 1f);
            s.fontSize = 16;
            s.lineSpacing = 1f;
            s.richText = true;
            s.scaleFactor = 1f;
            s.horizontalOverflow = HorizontalWrapMode.Overflow;
            s.verticalOverflow = VerticalWrapMode.Overflow;
            s.generationExtents = new Vector2(200f, 50f);
            s.pivot = new Vector2(0.5f, 0.5f);
            s.resizeTextMinSize = 10;
            s.resizeTextMaxSize = 40;
            return s;
        }

        static Font DeviceFont()
        {
            return Font.CreateDynamicFontFromOSFont("Liberation Sans", 16);
        }

        public static float[] Run(string op, float[] a)
        {
            List<float> o = new List<float>();
            switch (op)
            {
                // bearing, minX, maxX, maxY, minY, glyphWidth, glyphHeight, advance, then the
                // corners bottom-left, bottom-right, top-right, top-left.
                case "Metrics":
                {
                    CharacterInfo info = Info(a);
                    o.Add(info.bearing);
                    o.Add(info.minX);
                    o.Add(info.maxX);
                    o.Add(info.maxY);
                    o.Add(info.minY);
                    o.Add(info.glyphWidth);
                    o.Add(info.glyphHeight);
                    o.Add(info.advance);
                    Append(o, info.uvBottomLeft);
                    Append(o, info.uvBottomRight);
                    Append(o, info.uvTopRight);
                    Append(o, info.uvTopLeft);
                    break;
                }
                // The vertex rectangle after one integer setter (the last input is the value).
                case "SetGlyphHeight":
                case "SetMinX":
                case "SetMaxX":
                case "SetMinY":
                case "SetMaxY":
                case "SetBearing":
                case "SetAdvance":
                {
                    CharacterInfo info = Info(a);
                    int v = (int)a[a.Length - 1];
                    if (op == "SetGlyphHeight") info.glyphHeight = v;
                    if (op == "SetMinX") info.minX = v;
                    if (op == "SetMaxX") info.maxX = v;
                    if (op == "SetMinY") info.minY = v;
                    if (op == "SetMaxY") info.maxY = v;
                    if (op == "SetBearing") info.bearing = v;
                    if (op == "SetAdvance") info.advance = v;
                    AppendVert(o, info);
                    o.Add(info.advance);
                    break;
                }
                // The texture rectangle after a corner setter (the last two inputs are the corner).
                case "SetUvBottomLeft":
                case "SetUvBottomRight":
                case "SetUvTopRight":
                case "SetUvTopLeft":
                {
                    CharacterInfo info = Info(a);
                    Vector2 v = new Vector2(a[a.Length - 2], a[a.Length - 1]);
                    if (op == "SetUvBottomLeft") info.uvBottomLeft = v;
                    if (op == "SetUvBottomRight") info.uvBottomRight = v;
                    if (op == "SetUvTopRight") info.uvTopRight = v;
                    if (op == "SetUvTopLeft") info.uvTopLeft = v;
                    AppendUv(o, info);
                    break;
                }
                // The capacities of a generator's vertex, character and line lists.
                case "Capacities":
                {
                    TextGenerator generator = a.Length > 0 ? new TextGenerator((int)a[0]) : new TextGenerator();
                    o.Add(((List<UIVertex>)Field(generator, "m_Verts")).Capacity);
                    o.Add(((List<UICharInfo>)Field(generator, "m_Characters")).Capacity);
                    o.Add(((List<UILineInfo>)Field(generator, "m_Lines")).Capacity);
                    ((IDisposable)generator).Dispose();
                    break;
                }
                case "MaxVerts":
                    o.Add(Font.GetMaxVertsForString(new string('a', (int)a[0])));
                    break;
                // Equality of the base settings with one change each (1 equal, 0 different).
                case "Equal":
                {
                    TextGenerationSettings b = Settings(null);
                    TextGenerationSettings s;
                    s = b; s.color = new Color(0.5000001f, 0.5f, 0.5f, 1f); o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.color = new Color(0.51f, 0.5f, 0.5f, 1f); o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.generateOutOfBounds = true; o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.fontSize = 17; o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.pivot = new Vector2(0.50000001f, 0.5f); o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.generationExtents = new Vector2(201f, 50f); o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.horizontalOverflow = HorizontalWrapMode.Wrap; o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.resizeTextMaxSize = 41; o.Add(ProbeSupport.B(b.Equals(s)));
                    s = b; s.font = new Font("other"); o.Add(ProbeSupport.B(b.Equals(s)));
                    Font destroyed = new Font("gone");
                    VuzerAroved.Object.DestroyImmediate(destroyed);
                    s = b; s.font = destroyed; o.Add(ProbeSupport.B(b.Equals(s)));
                    break;
                }
                default:
                    throw new ArgumentException("unknown op " + op);
            }
            return o.ToArray();
        }

        // "<D800>" in a text stands for that lone surrogate (native strings cannot carry one).
        public static string Text(string op, float[] a, string text)
        {
            if (text != null)
                text = text.Replace("<D800>", "\uD800");
            switch (op)
            {
                // "valid vertices characters lines visible" after one Populate over a device font.
                case "Populate":
                {
                    TextGenerator generator = new TextGenerator();
                    bool valid = generator.Populate(text, Settings(DeviceFont()));
                    string result = (valid ? "valid " : "invalid ") + generator.vertexCount + " " + generator.characterCount + " "
                        + generator.lineCount + " " + generator.characterCountVisible;
                    ((IDisposable)generator).Dispose();
                    return result;
                }
                // Whether each second Populate regenerated ("regenerated") or answered from the
                // cache ("cached"): a colour change under the tolerance, a generateOutOfBounds
                // change, then the caller's settings after GetPreferredWidth.
                case "Cache":
                {
                    TextGenerator generator = new TextGenerator();
                    TextGenerationSettings s = Settings(DeviceFont());
                    List<string> answers = new List<string>();
                    generator.Populate(text, s);
                    IList<UIVertex> first = generator.verts;
                    TextGenerationSettings t = s;
                    t.color = new Color(0.5000001f, 0.5f, 0.5f, 1f);
                    generator.Populate(text, t);
                    answers.Add((bool)Field(generator, "m_CachedVerts") ? "cached" : "regenerated");
                    t = s;
                    t.generateOutOfBounds = true;
                    generator.Populate(text, t);
                    answers.Add((bool)Field(generator, "m_CachedVerts") ? "cached" : "regenerated");
                    generator.GetPreferredWidth(text, s);
                    IList<UIVertex> again = generator.verts;
                    generator.Populate(text, s);
                    answers.Add((bool)Field(generator, "m_CachedVerts") ? "cached" : "regenerated");
                    answers.Add(object.ReferenceEquals(first, again) ? "same list" : "new list");
                    generator.Invalidate();
                    generator.Populate(text, s);
                    answers.Add((bool)Field(generator, "m_CachedVerts") ? "cached" : "regenerated");
                    ((IDisposable)generator).Dispose();
                    return string.Join(" ", answers.ToArray());
                }
                // A bitmap font with a size, a style and best fit, populated twice: the
                // native side counts the warnings.
                case "BitmapFont":
                {
                    TextGenerator generator = new TextGenerator();
                    TextGenerationSettings s = Settings(new Font("bitmap"));
                    s.fontSize = 14;
                    s.fontStyle = FontStyle.Bold;
                    s.resizeTextForBestFit = true;
                    generator.Populate(text, s);
                    if (a.Length > 0)
                        generator.Populate(text, s);
                    string result = generator.fontSizeUsedForBestFit.ToString();
                    ((IDisposable)generator).Dispose();
                    return result;
                }
                case "NullFont":
                {
                    TextGenerator generator = new TextGenerator();
                    bool valid = generator.Populate(text, Settings(null));
                    string result = (valid ? "valid " : "invalid ") + generator.vertexCount + " " + generator.characterCountVisible;
                    ((IDisposable)generator).Dispose();
                    return result;
                }
                // A generation over a device font, then one without a font: "valid|invalid",
                // the counts, the lazy lists and the filled lists after each.
                case "FailAfterSuccess":
                {
                    TextGenerator generator = new TextGenerator();
                    TextGenerationSettings s = Settings(DeviceFont());
                    List<string> answers = new List<string>();
                    for (int pass = 0; pass < 2; ++pass)
                    {
                        if (pass == 1)
                            s.font = null;
                        bool valid = generator.Populate(text, s);
                        List<UIVertex> vertices = new List<UIVertex>();
                        generator.GetVertices(vertices);
                        List<UICharInfo> characters = new List<UICharInfo>();
                        generator.GetCharacters(characters);
                        List<UILineInfo> lines = new List<UILineInfo>();
                        generator.GetLines(lines);
                        answers.Add((valid ? "valid " : "invalid ") + generator.vertexCount + " " + generator.characterCount + " "
                            + generator.lineCount + " " + generator.verts.Count + " " + generator.characters.Count + " "
                            + generator.lines.Count + " " + vertices.Count + " " + characters.Count + " " + lines.Count);
                    }
                    ((IDisposable)generator).Dispose();
                    return string.Join("|", answers.ToArray());
                }
                // The list forms: counts of the filled lists, whether a short list got a new
                // array, the arrays' lengths, then the null-list failure.
                case "Lists":
                {
                    TextGenerator generator = new TextGenerator();
                    generator.Populate(text, Settings(DeviceFont()));
                    List<UIVertex> vertices = new List<UIVertex>(1);
                    generator.GetVertices(vertices);
                    List<UICharInfo> characters = new List<UICharInfo>();
                    generator.GetCharacters(characters);
                    List<UILineInfo> lines = new List<UILineInfo>(50);
                    generator.GetLines(lines);
                    string result = vertices.Count + " " + characters.Count + " " + lines.Count + " " + lines.Capacity + " "
                        + generator.GetVerticesArray().Length + " " + generator.GetCharactersArray().Length + " "
                        + generator.GetLinesArray().Length + " " + vertices[0].normal.z + " "
                        + ProbeSupport.Catch(() => generator.GetVertices(null));
                    ((IDisposable)generator).Dispose();
                    return result;
                }
                case "Disposed":
                {
                    TextGenerator generator = new TextGenerator();
                    ((IDisposable)generator).Dispose();
                    ((IDisposable)generator).Dispose();
                    return ProbeSupport.Catch(() => { int n = generator.vertexCount; }) + "|"
                        + ProbeSupport.Catch(() => generator.Populate("a", Settings(null)));
                }
                // A generator left to the collector: its finaliser releases the native one.
                case "Abandon":
                {
                    for (int i = 0; i < (int)a[0]; i++)
                        new TextGenerator();
                    return "made";
                }
                // Collects and returns once every finaliser that became due has run.
                case "Collect":
                {
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                    return "collected";
                }
                // The glyph record of a device font before and after requesting it:
                // "before|index size style advance height-negative".
                case "GetCharacterInfo":
                {
                    Font font = DeviceFont();
                    CharacterInfo info;
                    bool before = font.GetCharacterInfo(text[0], out info, 20);
                    font.RequestCharactersInTexture(text, 20);
                    bool after = font.GetCharacterInfo(text[0], out info, 20);
#pragma warning disable 618
                    return before + "|" + after + " " + info.index + " " + info.size + " " + (int)info.style + " "
                        + (info.advance > 0) + " " + (info.vert.height < 0) + " " + font.dynamic + " " + font.fontSize
                        + " " + (font.ascent > 0) + " " + (font.lineHeight >= font.ascent) + " " + font.HasCharacter('a');
#pragma warning restore 618
                }
                // The table of an empty font set and read back: "count index flipped size".
                case "CharacterTable":
                {
                    Font font = new Font("table");
                    CharacterInfo info = new CharacterInfo();
                    info.index = 81;
                    info.size = 30;
                    info.style = FontStyle.Italic;
#pragma warning disable 618
                    info.flipped = true;
                    info.vert = new Rect(1, 11, 9, -12);
                    font.characterInfo = new CharacterInfo[] { info, new CharacterInfo() };
                    CharacterInfo[] back = font.characterInfo;
                    return back.Length + " " + back[0].index + " " + back[0].flipped + " " + back[0].size + " " + back[0].style
                        + " " + back[0].vert.height + " " + back[1].flipped + " " + font.dynamic;
#pragma warning restore 618
                }
                case "FontNames":
                {
                    Font font = Font.CreateDynamicFontFromOSFont(new string[] { "Liberation Sans", "Arial" }, 900);
                    string result = font.name + " " + font.fontSize + " " + string.Join(",", font.fontNames);
                    font.fontNames = new string[] { "DejaVu Sans" };
                    result += " " + string.Join(",", font.fontNames);
                    string[] installed = Font.GetOSInstalledFontNames();
                    result += " " + (Array.IndexOf(installed, "Liberation Sans Bold Italic") >= 0);
                    return result + " " + Font.CreateDynamicFontFromOSFont("Liberation Sans", -5).fontSize;
                }
                // A font whose rebuilt announcements are logged; its instance id is returned, for
                // the native side to announce a rebuild.
                case "RebuiltSetup":
                {
                    s_RebuiltLog = "";
                    s_RebuiltFont = new Font("rebuilt");
                    Font.textureRebuilt += OnRebuilt;
#pragma warning disable 618
                    s_RebuiltFont.textureRebuildCallback = () => s_RebuiltLog += "own;";
#pragma warning restore 618
                    return s_RebuiltFont.GetInstanceID().ToString();
                }
                // Every announced font by name, whichever font it is.
                case "RebuiltNamesSetup":
                {
                    s_RebuiltLog = "";
                    Font.textureRebuilt += OnRebuiltName;
                    return "";
                }
                case "RebuiltNamesLog":
                {
                    Font.textureRebuilt -= OnRebuiltName;
                    return s_RebuiltLog;
                }
                case "RebuiltLog":
                {
                    Font.textureRebuilt -= OnRebuilt;
                    string log = s_RebuiltLog;
                    s_RebuiltFont = null;
                    return log;
                }
                case "GUIText":
                {
                    GameObject go = new GameObject("caption");
                    GUIText label = (GUIText)go.AddComponent(typeof(GUIText));
                    string defaults = label.richText + " " + label.tabSize + " " + label.lineSpacing + " " + label.anchor + " "
                        + label.alignment + " " + label.pixelOffset.x + " " + label.color.a;
                    Font font = DeviceFont();
                    Material fontMaterial = font.material;
                    label.font = font;
                    label.text = text;
                    label.anchor = TextAnchor.LowerRight;
                    label.alignment = TextAlignment.Center;
                    label.fontSize = 24;
                    label.fontStyle = FontStyle.Italic;
                    label.lineSpacing = 1.5f;
                    label.tabSize = 8;
                    label.richText = false;
                    label.pixelOffset = new Vector2(10, -5);
                    label.color = new Color(0f, 1f, 0f, 0.5f);
                    // Reading the material gives the text its own copy; the font keeps its own.
                    Material own = label.material;
                    string materials = (own != null) + " " + (own != fontMaterial) + " " + (label.material == own) + " "
                        + (font.material == fontMaterial);
                    label.material = null;
                    string result = defaults + "|" + label.text + " " + (label.font == font) + " " + label.anchor + " "
                        + label.alignment + " " + label.fontSize + " " + label.fontStyle + " " + label.lineSpacing + " "
                        + label.tabSize + " " + label.richText + " " + label.pixelOffset.x + " " + label.pixelOffset.y + " "
                        + label.color.g + " " + Mathf.Round(label.color.a * 255f) + "|" + materials;
                    VuzerAroved.Object.DestroyImmediate(go);
                    return result;
                }
                case "TextMesh":
                {
                    GameObject go = new GameObject("label");
                    TextMesh mesh = (TextMesh)go.AddComponent(typeof(TextMesh));
                    string defaults = mesh.richText + " " + mesh.characterSize + " " + mesh.tabSize + " " + mesh.lineSpacing
                        + " " + mesh.anchor + " " + mesh.color.a;
                    Font font = DeviceFont();
                    mesh.font = font;
                    mesh.text = text;
                    mesh.anchor = TextAnchor.MiddleCenter;
                    mesh.alignment = TextAlignment.Right;
                    mesh.fontSize = 20;
                    mesh.fontStyle = FontStyle.Bold;
                    mesh.offsetZ = 0.5f;
                    mesh.color = new Color(1f, 0f, 0f, 0.5f);
                    string result = defaults + "|" + mesh.text + " " + (mesh.font == font) + " " + mesh.anchor + " " + mesh.alignment
                        + " " + mesh.fontSize + " " + mesh.fontStyle + " " + mesh.offsetZ + " " + mesh.color.r + " "
                        + Mathf.Round(mesh.color.a * 255f);
                    VuzerAroved.Object.DestroyImmediate(go);
                    return result;
                }
                default:
                    throw new ArgumentException("unknown op " + op);
            }
        }

        static void OnRebuilt(Font font)
        {
            s_RebuiltLog += (font == s_RebuiltFont ? "static" : "other") + ";";
        }
        static void OnRebuiltName(Font font)
        {
            s_RebuiltLog += font.name + ";";
        }
    }
}
