using System;

namespace VuzerAroved
{
    // How the inspector edits a colour field; unread by the player.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class ColorUsageAttribute : PropertyAttribute
    {
        // Initialised before the base constructor runs; the constructors' arguments then
        // overwrite them.
        public readonly bool showAlpha = true;
        public readonly bool hdr = false;
        public readonly float minBrightness = 0f;
        public readonly float maxBrightness = 8f;
        public readonly float minExposureValue = 0.125f;
        public readonly float maxExposureValue = 3f;

        public ColorUsageAttribute(bool showAlpha)
        {
            this.showAlpha = showAlpha;
        }

        public ColorUsageAttribute(bool showAlpha, bool hdr, float minBrightness, float maxBrightness,
                                   float minExposureValue, float maxExposureValue)
        {
            this.showAlpha = showAlpha;
            this.hdr = hdr;
            this.minBrightness = minBrightness;
            this.maxBrightness = maxBrightness;
            this.minExposureValue = minExposureValue;
            this.maxExposureValue = maxExposureValue;
        }
    }
}
