using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The GUI's built-in skin, which GUI.skin falls back to: twenty styles over textures drawn here
    // (flat panels with a one-pixel edge, nine-sliced by the styles' borders), light text so
    // labels read on the app's dark scenes. The skin and every texture go into the built-in
    // resources at the rows the engine asks for them by; the skin's font stays empty, so text uses
    // the built-in font.
    public class GameSkin : IContentBuilder
    {
        const string Folder = "GameSkin/";
        // Nine-sliced panels: the edge and corners keep their size, the centre stretches.
        const int PanelSize = 16;
        const int ThumbSize = 12;
        const int ToggleBox = 16;
        const int ToggleClear = 2;

        static readonly Color kText = new Color(0.92f, 0.92f, 0.92f, 1.0f);
        static readonly Color kTextActive = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        static readonly Color kEdge = new Color(0.08f, 0.09f, 0.11f, 0.9f);
        static readonly Color kPanel = new Color(0.22f, 0.24f, 0.28f, 0.85f);
        static readonly Color kHover = new Color(0.30f, 0.33f, 0.38f, 0.9f);
        static readonly Color kActive = new Color(0.16f, 0.18f, 0.21f, 0.95f);
        static readonly Color kOn = new Color(0.26f, 0.42f, 0.62f, 0.9f);
        static readonly Color kOnHover = new Color(0.32f, 0.50f, 0.72f, 0.95f);
        static readonly Color kField = new Color(0.10f, 0.11f, 0.13f, 0.9f);
        static readonly Color kTrack = new Color(0.12f, 0.13f, 0.16f, 0.8f);
        static readonly Color kThumb = new Color(0.55f, 0.58f, 0.64f, 1.0f);
        static readonly Color kMark = new Color(0.92f, 0.92f, 0.92f, 1.0f);

        public int Order { get { return 0; } }

        public void Build()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.name = "GameSkin";
            skin.box = Box();
            skin.button = Button();
            skin.toggle = Toggle();
            skin.label = Label();
            skin.textField = TextField("textfield", false);
            skin.textArea = TextField("textarea", true);
            skin.window = Window();
            skin.horizontalSlider = Track("horizontalslider", Texture("horizontalslider", PanelSize, kTrack, kEdge), true, 12);
            skin.horizontalSliderThumb = SliderThumb("horizontalsliderthumb");
            skin.verticalSlider = Track("verticalslider", Texture("verticalslider", PanelSize, kTrack, kEdge), false, 12);
            skin.verticalSliderThumb = SliderThumb("verticalsliderthumb");
            skin.horizontalScrollbar = Track("horizontalscrollbar", Texture("horizontal scrollbar", PanelSize, kTrack, kEdge), true, 15);
            skin.horizontalScrollbarThumb = Track("horizontalscrollbarthumb", Texture("horizontal scrollbar thumb", PanelSize, kThumb, kEdge), true, 15);
            skin.horizontalScrollbarLeftButton = Plain("horizontalscrollbarleftbutton");
            skin.horizontalScrollbarRightButton = Plain("horizontalscrollbarrightbutton");
            skin.verticalScrollbar = Track("verticalscrollbar", Texture("vertical scrollbar", PanelSize, kTrack, kEdge), false, 15);
            skin.verticalScrollbarThumb = Track("verticalscrollbarthumb", Texture("vertical scrollbar thumb", PanelSize, kThumb, kEdge), false, 15);
            skin.verticalScrollbarUpButton = Plain("verticalscrollbarupbutton");
            skin.verticalScrollbarDownButton = Plain("verticalscrollbardownbutton");
            skin.scrollView = Plain("scrollview");
            skin.customStyles = new GUIStyle[0];
            ContentBuild.AddBuiltinResource(Folder + "GameSkin.guiskin", skin);
        }

        // ---- textures ----

        // A panel of the fill colour inside a one-pixel edge, registered under its table name.
        Texture2D Texture(string name, int size, Color fill, Color edge)
        {
            return Texture(name, size, size, fill, edge, false);
        }

        // A toggle's box: a panel of the box size with clear columns on its right and clear rows
        // below. The style's borders keep the box and two of the clear texels on the left and top
        // and stretch the rest over the control, which filtering then samples from clear texels
        // only, so the box alone shows; a mark draws a lighter square in it (on).
        Texture2D ToggleTexture(string name, Color fill, bool mark)
        {
            return Texture(name, ToggleBox + 2 * ToggleClear, ToggleBox, fill, kEdge, mark);
        }

        Texture2D Texture(string name, int size, int panel, Color fill, Color edge, bool mark)
        {
            Texture2D texture = new Texture2D(size, size, TextureFormat.RGBA32, false);
            texture.name = name;
            texture.wrapMode = TextureWrapMode.Clamp;
            Color[] pixels = new Color[size * size];
            int markFrom = panel / 4, markTo = panel - panel / 4;
            // Rows go bottom up: the panel is the top `panel` rows and the left `panel` columns.
            int bottom = size - panel;
            for (int y = 0; y < size; y++)
            {
                for (int x = 0; x < size; x++)
                {
                    int py = y - bottom;
                    Color pixel;
                    if (x >= panel || py < 0)
                        pixel = new Color(0, 0, 0, 0);
                    else if (x == 0 || py == 0 || x == panel - 1 || py == panel - 1)
                        pixel = edge;
                    else if (mark && x >= markFrom && x < markTo && py >= markFrom && py < markTo)
                        pixel = kMark;
                    else
                        pixel = fill;
                    pixels[y * size + x] = pixel;
                }
            }
            texture.SetPixels(pixels);
            texture.Apply();
            ContentBuild.AddBuiltinResource(Folder + name + ".png", texture);
            return texture;
        }

        // ---- styles ----

        GUIStyle Styled(string name, int border, int margin, int padding, TextAnchor alignment)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.border = new RectOffset(border, border, border, border);
            style.margin = new RectOffset(margin, margin, margin, margin);
            style.padding = new RectOffset(padding, padding, padding, padding);
            style.alignment = alignment;
            style.normal.textColor = kText;
            style.hover.textColor = kText;
            style.active.textColor = kTextActive;
            style.focused.textColor = kText;
            style.onNormal.textColor = kText;
            style.onHover.textColor = kText;
            style.onActive.textColor = kTextActive;
            style.onFocused.textColor = kText;
            return style;
        }

        GUIStyle Plain(string name)
        {
            GUIStyle style = Styled(name, 0, 0, 0, TextAnchor.UpperLeft);
            return style;
        }

        GUIStyle Box()
        {
            GUIStyle style = Styled("box", 4, 4, 4, TextAnchor.UpperCenter);
            style.normal.background = Texture("box", PanelSize, kPanel, kEdge);
            return style;
        }

        GUIStyle Button()
        {
            GUIStyle style = Styled("button", 4, 4, 6, TextAnchor.MiddleCenter);
            style.padding = new RectOffset(8, 8, 4, 4);
            style.normal.background = Texture("button", PanelSize, kPanel, kEdge);
            style.hover.background = Texture("button hover", PanelSize, kHover, kEdge);
            style.active.background = Texture("button active", PanelSize, kActive, kEdge);
            style.onNormal.background = Texture("button on", PanelSize, kOn, kEdge);
            style.onHover.background = Texture("button on hover", PanelSize, kOnHover, kEdge);
            style.onActive.background = style.active.background;
            return style;
        }

        // The box sits at the left, the text after it.
        GUIStyle Toggle()
        {
            GUIStyle style = Styled("toggle", 0, 4, 0, TextAnchor.MiddleLeft);
            style.border = new RectOffset(ToggleBox + ToggleClear, 0, ToggleBox + ToggleClear, 0);
            style.padding = new RectOffset(ToggleBox + 6, 0, 2, 2);
            style.normal.background = ToggleTexture("toggle", kPanel, false);
            style.hover.background = ToggleTexture("toggle hover", kHover, false);
            style.active.background = ToggleTexture("toggle active", kActive, false);
            style.onNormal.background = ToggleTexture("toggle on", kOn, true);
            style.onHover.background = ToggleTexture("toggle on hover", kOnHover, true);
            style.onActive.background = ToggleTexture("toggle on active", kActive, true);
            return style;
        }

        GUIStyle Label()
        {
            GUIStyle style = Styled("label", 0, 4, 2, TextAnchor.UpperLeft);
            style.wordWrap = true;
            return style;
        }

        // The text field and the text area share their three looks.
        Texture2D m_Field, m_FieldHover, m_FieldOn;

        GUIStyle TextField(string name, bool wrap)
        {
            if (m_Field == null)
            {
                m_Field = Texture("textfield", PanelSize, kField, kEdge);
                m_FieldHover = Texture("textfield hover", PanelSize, kTrack, kEdge);
                m_FieldOn = Texture("textfield on", PanelSize, kField, kOn);
            }
            GUIStyle style = Styled(name, 3, 4, 3, TextAnchor.UpperLeft);
            style.wordWrap = wrap;
            style.clipping = TextClipping.Clip;
            style.normal.background = m_Field;
            style.hover.background = m_FieldHover;
            style.focused.background = m_FieldOn;
            style.onNormal.background = m_FieldOn;
            return style;
        }

        // The title sits in the top border.
        GUIStyle Window()
        {
            GUIStyle style = Styled("window", 8, 0, 8, TextAnchor.UpperCenter);
            style.border = new RectOffset(8, 8, 18, 8);
            style.padding = new RectOffset(8, 8, 20, 8);
            style.contentOffset = new Vector2(0, -16);
            style.normal.background = Texture("window", 32, kPanel, kEdge);
            style.onNormal.background = Texture("window on", 32, kHover, kOn);
            return style;
        }

        GUIStyle Track(string name, Texture2D background, bool horizontal, float thickness)
        {
            GUIStyle style = Styled(name, 0, 4, 0, TextAnchor.MiddleCenter);
            style.border = horizontal ? new RectOffset(4, 4, 0, 0) : new RectOffset(0, 0, 4, 4);
            style.normal.background = background;
            if (horizontal)
                style.fixedHeight = thickness;
            else
                style.fixedWidth = thickness;
            return style;
        }

        Texture2D m_Thumb, m_ThumbHover, m_ThumbActive;

        GUIStyle SliderThumb(string name)
        {
            if (m_Thumb == null)
            {
                m_Thumb = Texture("slider thumb", ThumbSize, kThumb, kEdge);
                // The engine's table spells this one so.
                m_ThumbHover = Texture("slidert humb hover", ThumbSize, kMark, kEdge);
                m_ThumbActive = Texture("slider thumb active", ThumbSize, kOn, kEdge);
            }
            GUIStyle style = Styled(name, 3, 0, 0, TextAnchor.MiddleCenter);
            style.fixedWidth = ThumbSize;
            style.fixedHeight = ThumbSize;
            style.normal.background = m_Thumb;
            style.hover.background = m_ThumbHover;
            style.active.background = m_ThumbActive;
            return style;
        }
    }
}
