using VuzerAroved;

// Fonts and labels drawing from a changed atlas take it again (null, then back): a font then
// looks its glyph sprite up anew, so it draws from the atlas's current table and material, and
// a label leaves its panel and rebuilds. Fonts are searched among every loaded object, prefabs
// held as assets included, since labels reach them only by reference.
public partial class UIAtlas
{
    partial void MarkFontsAsChanged()
    {
        UIFont[] fonts = Resources.FindObjectsOfTypeAll<UIFont>();
        for (int i = 0, imax = fonts.Length; i < imax; ++i)
        {
            UIFont font = fonts[i];
            if (font == null)
                continue;
            UIAtlas atlas = font.atlas;
            if (CheckIfRelated(this, atlas))
            {
                font.atlas = null;
                font.atlas = atlas;
            }
        }
        UILabel[] labels = WidgetTools.FindActive<UILabel>();
        for (int i = 0, imax = labels.Length; i < imax; ++i)
        {
            UILabel label = labels[i];
            UIFont font = label.bitmapFont;
            if (font != null && CheckIfRelated(this, font.atlas))
            {
                label.bitmapFont = null;
                label.bitmapFont = font;
            }
        }
    }
}
