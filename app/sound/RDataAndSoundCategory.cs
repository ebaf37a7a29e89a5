using System;
using TolvarEngine;

namespace AppSound
{
    // A bank asset and its volume category.
    [Serializable]
    public class RDataAndSoundCategory : RDataAndEnum<ESoundCategory> { }
}
