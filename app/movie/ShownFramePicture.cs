using VuzerAroved;

namespace AppMovie
{
    // The picture a frame view shows, and whether the view owns it. A picture read from a
    // frame's own file was made for the view alone and goes when the view is done with it; a
    // packaged picture (a poster, a built-in image) is the resources' own, shared by every view
    // for the whole run. A view destroys only the picture it read itself: what its widget happens
    // to show when it lets go of a frame may be a packaged one, or the previous frame's.
    public sealed class ShownFramePicture
    {
        Texture2D owned;

        // `texture` (loaded for `frame`) goes on `widget`; a picture of the view's own it shows
        // no more goes.
        public void Show(UITexture widget, FrameSave frame, Texture2D texture, bool immediately)
        {
            Show(widget, texture, frame != null && frame.IsLocalImage, immediately);
        }

        // As above, for a picture whose owner the caller knows: `own` when it was made for this
        // view alone (read from a frame's file, or a copy of another view's own).
        public void Show(UITexture widget, Texture2D texture, bool own, bool immediately)
        {
            if (owned != null && owned != texture)
                Release(widget, immediately);
            if (widget != null)
                widget.mainTexture = texture;
            owned = own ? texture : null;
        }

        // Whether `texture` is the view's own picture: a packaged one never is.
        public bool Owns(Texture2D texture) { return texture != null && owned == texture; }

        // The view's own picture goes, and leaves the widget if the widget shows it; anything
        // else the widget shows stays.
        public void Release(UITexture widget, bool immediately)
        {
            Texture2D picture = Detach(widget);
            if (picture == null)
                return;
            if (immediately)
                Object.DestroyImmediate(picture);
            else
                Object.Destroy(picture);
        }

        // As Release, but the view's own picture is handed to the caller (to be filled again)
        // instead of destroyed; null when the view owns none.
        public Texture2D Detach(UITexture widget)
        {
            Texture2D picture = owned;
            owned = null;
            if (picture != null && widget != null && widget.mainTexture == picture)
                widget.mainTexture = null;
            return picture;
        }
    }
}
