using System;
using TolvarEngine;

namespace AppScreens
{
    // One tutorial slide: its picture among the resources and its text's localization key.
    [Serializable]
    public class TutorialData
    {
        public RData image;
        public string textKey;
    }
}
