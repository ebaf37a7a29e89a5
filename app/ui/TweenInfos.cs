using System;
using System.Collections.Generic;

namespace AppUI
{
    // One named tween of the tween component: a duration, its values and its end actions.
    [Serializable]
    public class TweenInfos
    {
        public string Name = string.Empty;
        public float Duration;
        public bool PlayOnStart;
        public bool BasedOnDelta = true;
        public List<TweenValue> Values = new List<TweenValue>();
        public List<OnTweenEndData> EndActions = new List<OnTweenEndData>();
        [NonSerialized] bool initialized;

        public TweenInfos() { }

        // The copy plays nothing at start and has no end actions.
        public TweenInfos(TweenInfos other)
        {
            Name = other.Name;
            Duration = other.Duration;
            BasedOnDelta = other.BasedOnDelta;
            foreach (TweenValue value in other.Values)
                Values.Add(new TweenValue(value));
        }

        public bool Initialized { get { return initialized; } }

        // A failure leaves the tween unread, so the next play tries again.
        public bool Init()
        {
            if (initialized)
                return true;
            foreach (TweenValue value in Values)
            {
                if (!value.ReadVariableValues())
                    return false;
            }
            initialized = true;
            return true;
        }
    }
}
