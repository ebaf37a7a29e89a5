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
        public const string SubItemReferencePrefix = "Item: ";
        public const string SubItemClipPrefix = "Clip: ";
        public const string AudioObjectNamePrefix = "AudioObject:";
        public const string ReservedItemName = "None";
        public const string ReservedItemReplacement = "NoneSound";
        public const string ESoundIdSeparator = ",\n";
        public const string NoCategoriesToOutput = "AudioKit: the controller has no categories.";
        // {0}: the category.
        public const string NoControllerForParent = "AudioKit: the category {0} has no controller to find its parent in.";
        public const string ParentLoop = "AudioKit: the parents of the category {0} form a loop; its volume stops there.";
        public const string UnknownCategory = "AudioKit: no category is named {0}.";
        // {0}: the audio ID, {1}: the category.
        public const string DuplicateAudioID = "AudioKit: the audio ID {0} of {1} is taken already; the first item stays.";
        // {0}: the category.
        public const string ItemWithoutAudioID = "AudioKit: an item of {0} has no audio ID; it cannot be played and is left out.";
        // {0}: the audio ID.
        public const string UnknownAudioID = "AudioKit: no item has the audio ID {0}.";
        public const string EmptyReference = "AudioKit: a sub-item of {0} refers to no audio ID.";
        public const string NoListener = "AudioKit: no AudioListener to place the sound at.";
        // {0}: the object or controller.
        public const string NoClipToStart = "AudioKit: {0} has no clip to start.";
        public const string NoSubItemToFade = "AudioKit: {0} has no sub-item to fade out.";
        public const string NoAudioObjectPrefab = "AudioKit: the controller {0} has no audio object prefab.";
        public const string PrefabNotPoolable = "AudioKit: the audio object prefab {0} has no PoolableObject.";
        public const string PrefabWithoutAudioObject = "AudioKit: the audio object prefab {0} has no AudioObject.";
        public const string AdditionalNeverRegistered = "AudioKit: the additional controller {0} was never registered.";
    }
}
