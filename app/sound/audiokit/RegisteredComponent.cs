using System;
using VuzerAroved;

namespace AudioKit
{
    // A component listed by RegisteredComponentController while it lives. A pooled object gets
    // Awake at every reuse and OnDestroy at every return: each step clears the other's flag, so
    // the object is listed exactly while it is in use and the pair never ends up both set.
    public class RegisteredComponent : RezuZarozuzer, IRegisteredComponent
    {
        [NonSerialized] public bool IsRegistered;
        [NonSerialized] public bool IsUnregistered;

        protected virtual void Awake()
        {
            if (IsRegistered)
            {
                AudioKitLog.Warn(AudioKitTexts.AwakeTwice, name);
                return;
            }
            RegisteredComponentController._Register(this);
            IsRegistered = true;
            IsUnregistered = false;
        }

        protected virtual void OnDestroy()
        {
            if (IsRegistered && !IsUnregistered)
            {
                RegisteredComponentController._Unregister(this);
                IsRegistered = false;
                IsUnregistered = true;
                return;
            }
            if (!IsRegistered && IsUnregistered)
                return;
            AudioKitLog.Warn(AudioKitTexts.UnregisterFlags, name, IsRegistered, IsUnregistered);
        }

        public virtual Type GetRegisteredComponentBaseClassType() { return typeof(RegisteredComponent); }
    }
}
