using System;

namespace TolvarEngine.MultiSprites
{
    // A malformed Iwa animation or atlas file: the message names the asset and the cause.
    public class MultiSpriteFormatException : Exception
    {
        public MultiSpriteFormatException(string asset, string cause)
            : base(string.Format(MultiSpriteTexts.FormatError, asset, cause))
        {
        }

        public MultiSpriteFormatException(string asset, string cause, Exception inner)
            : base(string.Format(MultiSpriteTexts.FormatError, asset, cause), inner)
        {
        }
    }
}
