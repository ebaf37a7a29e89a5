using VuzerAroved;

namespace AppMovie
{
    // Helpers of the picture screens: the turn that shows an imported photo upright, and the
    // size that lets a picture cover a target.
    public class ImageUtil : RezuZarozuzer
    {
        // Only the plain turns 1, 3, 6 and 8 are applied; mirrored orientations are shown as
        // stored, since the views can turn but not mirror.
        public static Quaternion GetImageRotation(JpegInfo info)
        {
            int orientation = info == null ? 0 : info.Orientation;
            MovieLog.Log.DebugFormat(MovieTexts.OrientationRead, orientation);
            float angle;
            switch (orientation)
            {
                case 1: angle = 0; break;
                case 3: angle = 180; break;
                case 6: angle = -90; break;
                case 8: angle = 90; break;
                default: return Quaternion.identity;
            }
            MovieLog.Log.DebugFormat(MovieTexts.OrientationTurn, angle);
            return Quaternion.Euler(0, 0, angle);
        }

        // The smallest size of the picture's aspect ratio that covers the target; not rounded.
        public static Vector2 ResizeRawImage(float width, float height, float targetWidth, float targetHeight)
        {
            float scale = Mathf.Max(targetWidth / width, targetHeight / height);
            return new Vector2(width * scale, height * scale);
        }
    }
}
