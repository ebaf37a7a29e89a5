using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // Animates named properties of other components: a list of named tweens, each run a coroutine
    // of this component that advances its percent every frame and writes the values. Tweens are
    // addressed by their index in the list or by their exact name. Main thread only.
    public class TolvarTween : DerudBehaviour
    {
        public List<TweenInfos> Tweens = new List<TweenInfos>();
        Dictionary<int, RunningTween> running;

        public RunningTween GetRunning(int index)
        {
            RunningTween record;
            return running != null && running.TryGetValue(index, out record) ? record : null;
        }

        void Start()
        {
            for (int i = 0; i < Tweens.Count; i++)
            {
                if (Tweens[i].PlayOnStart)
                    Play_Internal(i, 0f, 0f, true);
            }
        }

        // ---- Lookup and queries ----------------------------------------------------------

        public int TweenFromName(string name)
        {
            for (int i = 0; i < Tweens.Count; i++)
            {
                if (string.Equals(Tweens[i].Name, name, System.StringComparison.Ordinal))
                    return i;
            }
            return -1;
        }

        public bool Exist(string name) { return Exist(TweenFromName(name)); }
        public bool Exist(int index) { return index >= 0 && index < Tweens.Count; }

        public bool TweenExist(int index)
        {
            if (Exist(index))
                return true;
            Debug.LogError(string.Format(AppUiTexts.TweenIndexUnknown, index, Tweens.Count), this);
            return false;
        }

        public bool PercentValid(int index, float percent)
        {
            if (percent >= 0f && percent <= 1f)
                return true;
            Debug.LogError(string.Format(AppUiTexts.TweenPercentInvalid, Tweens[index].Name, percent), this);
            return false;
        }

        public bool DelayValid(int index, float delay)
        {
            if (delay >= 0f)
                return true;
            Debug.LogError(string.Format(AppUiTexts.TweenDelayInvalid, Tweens[index].Name, delay), this);
            return false;
        }

        public float GetTweenDuration(string name) { return GetTweenDuration(TweenFromName(name)); }

        // The tween's duration plus the longest chain its play-tween end actions start. A chain
        // that comes back to a tween already on it (A → B → A) stops there: each tween counts
        // once per chain, so a looping pair has a finite duration instead of no end.
        public float GetTweenDuration(int index)
        {
            return ChainDuration(index, new HashSet<int>());
        }

        float ChainDuration(int index, HashSet<int> onChain)
        {
            if (!Exist(index) || !onChain.Add(index))
                return 0f;
            float longest = 0f;
            foreach (OnTweenEndData action in Tweens[index].EndActions)
            {
                if (action.Type == OnTweenEndData.PlayTween)
                    longest = Mathf.Max(longest, ChainDuration(TweenFromName(action.Name), onChain));
            }
            onChain.Remove(index);
            return Tweens[index].Duration + longest;
        }

        public bool IsBasedOnDelta(string name) { return IsBasedOnDelta(TweenFromName(name)); }
        public bool IsBasedOnDelta(int index) { return Exist(index) && Tweens[index].BasedOnDelta; }

        // ---- Playing ---------------------------------------------------------------------

        public void Play() { Play_Internal(0, 0f, 0f, true); }
        public void Play(int index) { Play_Internal(index, 0f, 0f, true); }
        public void Play(int index, float percent) { Play_Internal(index, percent, 0f, true); }
        public void Play(string name) { Play_Internal(TweenFromName(name), 0f, 0f, true); }
        public void Play(string name, float percent) { Play_Internal(TweenFromName(name), percent, 0f, true); }
        public void PlayWithDelay(int index, float delay) { Play_Internal(index, 0f, delay, false); }
        public void PlayWithDelay(string name, float delay) { Play_Internal(TweenFromName(name), 0f, delay, false); }
        public void PlayWithDelay(int index, float percent, float delay) { Play_Internal(index, percent, delay, true); }
        public void PlayWithDelay(string name, float percent, float delay) { Play_Internal(TweenFromName(name), percent, delay, true); }

        public void Play_Internal(int index, float percent, float delay, bool setPercent)
        {
            if (!TweenExist(index) || !PercentValid(index, percent) || !DelayValid(index, delay))
                return;
            if (running == null)
                running = new Dictionary<int, RunningTween>();
            RunningTween record;
            if (running.TryGetValue(index, out record))
            {
                record.Delay = delay;
                if (setPercent)
                    record.Percent = percent;
            }
            else
            {
                record = new RunningTween(percent, delay);
                running[index] = record;
            }
            if (record.IsPlaying && !record.IsPaused)
                return;
            StartCoroutine(OnPlay(index));
        }

        // ---- Control ---------------------------------------------------------------------

        public void Pause(string name) { Pause(TweenFromName(name)); }

        public void Pause(int index)
        {
            RunningTween record;
            if (!TweenExist(index) || running == null || !running.TryGetValue(index, out record))
                return;
            record.StopRequested = true;
            record.IsPaused = true;
        }

        public void Stop() { Stop(0); }
        public void Stop(string name) { Stop(TweenFromName(name)); }

        public void Stop(int index)
        {
            RunningTween record;
            if (TweenExist(index) && running != null && running.TryGetValue(index, out record) && record.IsPlaying)
                Reset(record);
        }

        public void StopAll()
        {
            if (running == null)
                return;
            foreach (RunningTween record in running.Values)
                Reset(record);
        }

        static void Reset(RunningTween record)
        {
            record.Percent = 0f;
            record.Delay = 0f;
            record.IsPaused = false;
            record.IsPlaying = false;
            record.StopRequested = true;
        }

        // ---- One run ---------------------------------------------------------------------

        public IEnumerator OnPlay(int index)
        {
            TweenInfos tween = Tweens[index];
            RunningTween record = running[index];
            if (!tween.Init())
            {
                Debug.LogWarning(string.Format(AppUiTexts.TweenUnreadable, tween.Name), this);
                yield break;
            }
            record.IsPlaying = true;
            if (!tween.BasedOnDelta)
                record.LastTime = Time.realtimeSinceStartup;
            float dt = 0f;
            while (true)
            {
                if (!record.IsPlaying || record.Percent >= 1f)
                    break;
                Advance(tween, record, dt);
                yield return null;
                if (record.StopRequested)
                {
                    record.StopRequested = false;
                    if (record.IsPlaying || record.IsPaused)
                        yield break;
                }
                dt = StepTime(tween, record);
            }
            if (record.IsPlaying)
                RunEndActions(tween);
            else
                WriteAll(tween, 0f);
        }

        static float StepTime(TweenInfos tween, RunningTween record)
        {
            if (tween.BasedOnDelta)
                return Time.deltaTime;
            float now = Time.realtimeSinceStartup;
            float dt = now - record.LastTime;
            record.LastTime = now;
            return dt;
        }

        // A delay that runs out inside the frame leaves only the remainder for progress.
        static void Advance(TweenInfos tween, RunningTween record, float dt)
        {
            if (record.Delay > 0f)
            {
                record.Delay -= dt;
                if (record.Delay >= 0f)
                    return;
                dt = -record.Delay;
                record.Delay = 0f;
            }
            record.Percent = Mathf.Min(1f, record.Percent + dt / tween.Duration);
            WriteAll(tween, record.Percent);
        }

        static void WriteAll(TweenInfos tween, float percent)
        {
            foreach (TweenValue value in tween.Values)
                value.ProcessTween(percent);
        }

        void RunEndActions(TweenInfos tween)
        {
            foreach (OnTweenEndData action in tween.EndActions)
            {
                if (action.Type == OnTweenEndData.PlayTween)
                    Play_Internal(TweenFromName(action.Name), 0f, 0f, true);
                else if (action.Type == OnTweenEndData.SendMessage && action.Target != null)
                    action.Target.SendMessage(action.Name);
            }
        }
    }
}
