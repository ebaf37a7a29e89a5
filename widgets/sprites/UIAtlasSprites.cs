using VuzerAroved;

// Atlas sprites drawing from a changed atlas take it again (null, then back), which makes them
// look their sprite up anew. Reading a sprite's atlas may start its lazy load.
public partial class UIAtlas
{
    partial void MarkSpritesAsChanged()
    {
        UISprite[] list = WidgetTools.FindActive<UISprite>();
        for (int i = 0, imax = list.Length; i < imax; ++i)
        {
            UISprite sp = list[i];
            if (CheckIfRelated(this, sp.atlas))
            {
                UIAtlas atl = sp.atlas;
                sp.atlas = null;
                sp.atlas = atl;
            }
        }
    }
}
