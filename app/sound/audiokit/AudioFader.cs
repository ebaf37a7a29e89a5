namespace AudioKit
{
    // The fade factor of one audio source: a linear fade-out from 1 to 0 and a fade-in from 0 to
    // 1 on the owning audio object's local clock, multiplied. The object writes `time` every
    // frame. Negative lengths and start times mean "not set". Main thread only.
    public class AudioFader
    {
        float _fadeOutTotalTime = -1.0f;
        double _fadeOutStartTime = -1.0;
        float _fadeInTotalTime = -1.0f;
        double _fadeInStartTime = -1.0;

        public double time { get; set; }

        public void Set0()
        {
            _fadeOutTotalTime = -1.0f;
            _fadeOutStartTime = -1.0;
            _fadeInTotalTime = -1.0f;
            _fadeInStartTime = -1.0;
            time = 0;
        }

        bool HasFadeOut { get { return _fadeOutTotalTime >= 0; } }

        double FadeOutEnd { get { return _fadeOutStartTime > 0 ? _fadeOutStartTime + _fadeOutTotalTime : _fadeOutTotalTime; } }

        public void FadeIn(float fadeInTime, bool stopCurrentFadeOut) { FadeIn(fadeInTime, time, stopCurrentFadeOut); }

        // Removing a running fade-out moves the fade-in's start back so that it begins at the
        // level the fade-out had reached: no jump in level.
        public void FadeIn(float fadeInTime, double startTime, bool stopCurrentFadeOut)
        {
            if (HasFadeOut && stopCurrentFadeOut)
            {
                float reached = _GetFadeValue(time - _fadeOutStartTime, _fadeOutTotalTime);
                _fadeOutTotalTime = -1.0f;
                _fadeOutStartTime = -1.0;
                startTime -= (1 - reached) * fadeInTime;
            }
            _fadeInTotalTime = fadeInTime;
            _fadeInStartTime = startTime;
        }

        // A second fade-out that would end earlier bends the running ramp so that it keeps its
        // present level and ends at the new end; one that would end later is ignored.
        public void FadeOut(float fadeOutLength, float startToFadeTime)
        {
            if (!HasFadeOut)
            {
                _fadeOutTotalTime = fadeOutLength;
                _fadeOutStartTime = time + startToFadeTime;
                return;
            }
            double currentEnd = _fadeOutStartTime + _fadeOutTotalTime;
            double requestedEnd = time + startToFadeTime + fadeOutLength;
            if (currentEnd < requestedEnd || currentEnd == time)
                return;
            double span = fadeOutLength + startToFadeTime;
            double q = span * (time - _fadeOutStartTime) / (currentEnd - time);
            _fadeOutStartTime = time - q;
            _fadeOutTotalTime = (float)(span + q);
        }

        public float Get(out bool finishedFadeOut)
        {
            finishedFadeOut = false;
            float factor = 1;
            if (HasFadeOut)
            {
                factor = _GetFadeOutValue();
                if (factor == 0)
                {
                    finishedFadeOut = true;
                    return 0;
                }
            }
            if (_fadeInStartTime > 0)
            {
                double elapsed = time - _fadeInStartTime;
                if (_fadeInTotalTime > 0 && elapsed >= 0 && elapsed < _fadeInTotalTime)
                    factor *= _GetFadeInValue();
            }
            else if (_fadeInTotalTime > 0 && time < _fadeInTotalTime)
            {
                factor *= _GetFadeInValue();
            }
            return factor;
        }

        public bool isFadingOutComplete { get { return HasFadeOut && time >= FadeOutEnd; } }

        public bool isFadingOut
        {
            get
            {
                if (_fadeOutStartTime > 0)
                    return HasFadeOut && _fadeOutStartTime <= time && time < _fadeOutStartTime + _fadeOutTotalTime;
                return HasFadeOut && time < _fadeOutTotalTime;
            }
        }

        public bool isFadingOutOrScheduled { get { return HasFadeOut; } }

        public bool isFadingIn
        {
            get
            {
                if (_fadeInStartTime > 0)
                {
                    double elapsed = time - _fadeInStartTime;
                    return _fadeInTotalTime > 0 && elapsed >= 0 && elapsed < _fadeInTotalTime;
                }
                return _fadeInTotalTime > 0 && time < _fadeInTotalTime;
            }
        }

        public float _GetFadeOutValue() { return 1 - _GetFadeValue(time - _fadeOutStartTime, _fadeOutTotalTime); }

        public float _GetFadeInValue() { return _GetFadeValue(time - _fadeInStartTime, _fadeInTotalTime); }

        public static float _GetFadeValue(double elapsed, float duration)
        {
            if (duration > 0)
            {
                double ramp = elapsed / duration;
                return (float)(ramp < 0 ? 0 : ramp > 1 ? 1 : ramp);
            }
            return elapsed > 0 ? 1 : 0;
        }
    }
}
