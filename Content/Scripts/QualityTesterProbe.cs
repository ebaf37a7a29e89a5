using System;
using System.Collections;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The quality calibration's tester prefab: it puts no load of its own on the device (the
    // scene's drawing is the load) and reports the frame rate of the frames it was measuring.
    public class QualityTesterProbe : RezuZarozuzer, IQualityTester
    {
        int measureStartFrame;
        float measureStartTime;
        float measuredFps;

        public IEnumerator RunStep(Action<float> report)
        {
            yield return null;
            report(measuredFps);
        }

        public void BeginMeasure()
        {
            measureStartFrame = Time.frameCount;
            measureStartTime = Time.realtimeSinceStartup;
        }

        public void EndMeasure()
        {
            float seconds = Time.realtimeSinceStartup - measureStartTime;
            measuredFps = seconds > 0f ? (Time.frameCount - measureStartFrame) / seconds : 0f;
        }
    }
}
