using System;
using TolvarEngine;

namespace AppMovie
{
    // One of the app's built-in pictures, set as data of the frame manager's prefab. Category 0
    // holds the posters, 1 the pictures the import screens offer, 2 the credits background.
    [Serializable]
    public class BuiltInImage
    {
        public int Category;
        // Its resources name is the path a frame stores in ImagePath and ThumbnailPath.
        public RData Image;
        public RData Thumbnail;
    }
}
