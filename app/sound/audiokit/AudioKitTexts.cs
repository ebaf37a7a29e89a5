namespace AudioKit
{
    // The kit's fixed texts: log lines (with their arguments) and message names.
    public static class AudioKitTexts
    {
        public const string AwakeSingletonMessage = "AwakeSingleton";
        // {0}: the component, {1}: the type.
        public const string RegisteredTwice = "AudioKit: {0} is registered under {1} already.";
        public const string NotRegistered = "AudioKit: {0} was not registered under {1}.";
        // {0}: the object.
        public const string AwakeTwice = "AudioKit: {0} woke while registered; not registered again.";
        // {0}: the object, {1}: IsRegistered, {2}: IsUnregistered.
        public const string UnregisterFlags = "AudioKit: {0} destroyed with IsRegistered {1} and IsUnregistered {2}.";
        // {0}: the type.
        public const string NoSingleton = "AudioKit: no singleton of {0} was found.";
        public const string SecondSingleton = "AudioKit: a second singleton of {0} woke; the first stays.";
        public const string PoolHolderPrefix = "Pool of ";
        public const string PoolCreatedMessage = "OnPoolableInstanceCreated";
        public const string PoolActivateMessage = "OnPoolableObjectActivated";
        public const string PoolDeactivateMessage = "OnPoolableObjectDeactivated";
        public const string PoolFinalDestroyMessage = "OnPoolableInstanceDestroyed";
        public const string DestroyNotPooled = "AudioKit: {0} has a PoolableObject that no pool made; destroyed.";
        public const string PreloadNotPoolable = "AudioKit: {0} has no PoolableObject; nothing preloaded.";
        public const string ReferenceNotPoolable = "AudioKit: {0} has no PoolableObject to follow.";
    }
}
