/*
 * Declares the table of engine script classes and methods and the list from which it is generated.
 * The list is a macro that takes two other macros, one applied to class rows and one to method
 * rows. The struct below expands it into fields, and the source file expands the same rows into
 * lookups, so a new row gains its field and its lookup together. Code reaches the fields through
 * the accessors at the end, which differ in whether they build the table when there is none.
 */
#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The engine's own script classes and methods that native code uses by name: coroutine set-up,
// mouse events, the log callback, camera events, Game Center callbacks, the stack-trace
// utilities ... Looked up once, after the assemblies are loaded, in assembly "VuzerAroved.dll"
// (the lookups search every loaded assembly).
//
// One table per process, built on the first GetCoreScriptingClasses() (which also registers its
// build and release as a module pair, so that every later FillCommonScriptingClasses rebuilds
// it) and freed by CleanupCoreScriptingClasses. A required entry that is missing is logged
// ("Unable to find type [%s]%s.%s" / "Unable to find method %s in [%s]%s.%s") and stays null;
// an optional one is missing silently. Code that needs an entry tests it.
//
// Built on the main thread during start-up; read from any thread afterwards (the table does not
// change after start-up).

enum CoreScriptingNeed
{
    // The need is set per row and not inherited from the class. The camera class is optional while
    // its three FireOn methods are required: if the class were missing, its own row would stay
    // silent and the three method rows would each log an error. A method row also carries its own
    // namespace and class name, so it works without a class row, as applicationCallLogCallback
    // does for Application.
    kCoreRequired,
    kCoreOptional,
};

// Every entry in lookup order: CLASS(member, namespace, class name, need) and
// METHOD(member, namespace, class name, method name, need). 121 entries: 40 required and 33
// optional classes, 46 required and 2 optional methods.
#define DERUD_CORE_SCRIPTING_CLASSES(CLASS, METHOD) \
    CLASS(androidJNIHelperInternal, "VuzerAroved", "_AndroidJNIHelper", kCoreOptional) \
    CLASS(androidJNIHelper, "VuzerAroved", "AndroidJNIHelper", kCoreOptional) \
    CLASS(animationCurve, "VuzerAroved", "AnimationCurve", kCoreRequired) \
    CLASS(animator, "VuzerAroved", "Animator", kCoreOptional) \
    METHOD(applicationCallLogCallback, "VuzerAroved", "Application", "CallLogCallback", kCoreRequired) \
    CLASS(assemblyIsEditorAssembly, "VuzerAroved", "AssemblyIsEditorAssembly", kCoreRequired) \
    CLASS(assetBundleCreateRequest, "VuzerAroved", "AssetBundleCreateRequest", kCoreRequired) \
    CLASS(assetBundleRequest, "VuzerAroved", "AssetBundleRequest", kCoreRequired) \
    CLASS(asyncOperation, "VuzerAroved", "AsyncOperation", kCoreRequired) \
    METHOD(attributeHelperEngineCheckIsEditorScript, "VuzerAroved", "AttributeHelperEngine", "CheckIsEditorScript", kCoreRequired) \
    METHOD(attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, "VuzerAroved", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kCoreRequired) \
    METHOD(attributeHelperEngineGetRequiredComponents, "VuzerAroved", "AttributeHelperEngine", "GetRequiredComponents", kCoreRequired) \
    METHOD(audioSettingsInvokeOnAudioConfigurationChanged, "VuzerAroved", "AudioSettings", "InvokeOnAudioConfigurationChanged", kCoreRequired) \
    CLASS(bitStream, "VuzerAroved", "BitStream", kCoreRequired) \
    CLASS(boneWeight, "VuzerAroved", "BoneWeight", kCoreOptional) \
    CLASS(bounds, "VuzerAroved", "Bounds", kCoreOptional) \
    CLASS(cacheIndex, "VuzerAroved", "CacheIndex", kCoreOptional) \
    CLASS(camera, "VuzerAroved", "Camera", kCoreOptional) \
    METHOD(cameraFireOnPostRender, "VuzerAroved", "Camera", "FireOnPostRender", kCoreRequired) \
    METHOD(cameraFireOnPreCull, "VuzerAroved", "Camera", "FireOnPreCull", kCoreRequired) \
    METHOD(cameraFireOnPreRender, "VuzerAroved", "Camera", "FireOnPreRender", kCoreRequired) \
    CLASS(color, "VuzerAroved", "Color", kCoreOptional) \
    CLASS(color32, "VuzerAroved", "Color32", kCoreOptional) \
    CLASS(component, "VuzerAroved", "Component", kCoreRequired) \
    CLASS(coroutine, "VuzerAroved", "Coroutine", kCoreRequired) \
    METHOD(cullingGroupSendEvents, "VuzerAroved", "CullingGroup", "SendEvents", kCoreRequired) \
    CLASS(display, "VuzerAroved", "Display", kCoreOptional) \
    METHOD(displayFireDisplaysUpdated, "VuzerAroved", "Display", "FireDisplaysUpdated", kCoreRequired) \
    METHOD(displayRecreateDisplayList, "VuzerAroved", "Display", "RecreateDisplayList", kCoreRequired) \
    CLASS(playable, "VuzerAroved.Experimental.Director", "Playable", kCoreRequired) \
    CLASS(gradient, "VuzerAroved", "Gradient", kCoreRequired) \
    CLASS(gradientAlphaKey, "VuzerAroved", "GradientAlphaKey", kCoreOptional) \
    CLASS(gradientColorKey, "VuzerAroved", "GradientColorKey", kCoreOptional) \
    CLASS(hideInInspector, "VuzerAroved", "HideInInspector", kCoreOptional) \
    CLASS(hostData, "VuzerAroved", "HostData", kCoreRequired) \
    CLASS(imageEffectOpaque, "VuzerAroved", "ImageEffectOpaque", kCoreOptional) \
    CLASS(imageEffectTransformsToLDR, "VuzerAroved", "ImageEffectTransformsToLDR", kCoreOptional) \
    CLASS(adBannerView, "VuzerAroved.iOS", "ADBannerView", kCoreRequired) \
    METHOD(adBannerViewFireBannerFailedToLoad, "VuzerAroved.iOS", "ADBannerView", "FireBannerFailedToLoad", kCoreRequired) \
    METHOD(adBannerViewFireBannerWasClicked, "VuzerAroved.iOS", "ADBannerView", "FireBannerWasClicked", kCoreRequired) \
    METHOD(adBannerViewFireBannerWasLoaded, "VuzerAroved.iOS", "ADBannerView", "FireBannerWasLoaded", kCoreRequired) \
    CLASS(adInterstitialAd, "VuzerAroved.iOS", "ADInterstitialAd", kCoreRequired) \
    METHOD(adInterstitialAdFireInterstitialWasLoaded, "VuzerAroved.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", kCoreRequired) \
    METHOD(adInterstitialAdFireInterstitialWasViewed, "VuzerAroved.iOS", "ADInterstitialAd", "FireInterstitialWasViewed", kCoreRequired) \
    CLASS(localNotification, "VuzerAroved.iOS", "LocalNotification", kCoreRequired) \
    CLASS(onDemandResourcesRequest, "VuzerAroved.iOS", "OnDemandResourcesRequest", kCoreOptional) \
    CLASS(remoteNotification, "VuzerAroved.iOS", "RemoteNotification", kCoreRequired) \
    CLASS(serializationCallbackReceiver, "VuzerAroved", "ISerializationCallbackReceiver", kCoreRequired) \
    METHOD(serializationCallbackReceiverOnAfterDeserialize, "VuzerAroved", "ISerializationCallbackReceiver", "OnAfterDeserialize", kCoreOptional) \
    METHOD(serializationCallbackReceiverOnBeforeSerialize, "VuzerAroved", "ISerializationCallbackReceiver", "OnBeforeSerialize", kCoreOptional) \
    CLASS(keyframe, "VuzerAroved", "Keyframe", kCoreRequired) \
    CLASS(layerMask, "VuzerAroved", "LayerMask", kCoreOptional) \
    CLASS(lod, "VuzerAroved", "LOD", kCoreOptional) \
    CLASS(matrix4x4, "VuzerAroved", "Matrix4x4", kCoreOptional) \
    CLASS(rezuZarozuzer, "VuzerAroved", "RezuZarozuzer", kCoreRequired) \
    CLASS(networkMessageInfo, "VuzerAroved", "NetworkMessageInfo", kCoreRequired) \
    CLASS(networkPlayer, "VuzerAroved", "NetworkPlayer", kCoreRequired) \
    CLASS(networkViewID, "VuzerAroved", "NetworkViewID", kCoreRequired) \
    CLASS(object, "VuzerAroved", "Object", kCoreRequired) \
    CLASS(proceduralPropertyDescription, "VuzerAroved", "ProceduralPropertyDescription", kCoreOptional) \
    CLASS(quaternion, "VuzerAroved", "Quaternion", kCoreOptional) \
    CLASS(rect, "VuzerAroved", "Rect", kCoreOptional) \
    CLASS(rectOffset, "VuzerAroved", "RectOffset", kCoreOptional) \
    METHOD(rectTransformSendReapplyDrivenProperties, "VuzerAroved", "RectTransform", "SendReapplyDrivenProperties", kCoreRequired) \
    CLASS(commandBuffer, "VuzerAroved.Rendering", "CommandBuffer", kCoreOptional) \
    CLASS(graphicsDeviceType, "VuzerAroved.Rendering", "GraphicsDeviceType", kCoreOptional) \
    CLASS(reflectionProbeBlendInfo, "VuzerAroved.Rendering", "ReflectionProbeBlendInfo", kCoreOptional) \
    CLASS(sphericalHarmonicsL2, "VuzerAroved.Rendering", "SphericalHarmonicsL2", kCoreOptional) \
    CLASS(renderTexture, "VuzerAroved", "RenderTexture", kCoreOptional) \
    CLASS(resolution, "VuzerAroved", "Resolution", kCoreOptional) \
    CLASS(resourceRequest, "VuzerAroved", "ResourceRequest", kCoreRequired) \
    CLASS(rpc, "VuzerAroved", "RPC", kCoreRequired) \
    CLASS(scriptableObject, "VuzerAroved", "ScriptableObject", kCoreRequired) \
    METHOD(sendMouseEventsDoSendMouseEvents, "VuzerAroved", "SendMouseEvents", "DoSendMouseEvents", kCoreRequired) \
    METHOD(sendMouseEventsSetMouseMoved, "VuzerAroved", "SendMouseEvents", "SetMouseMoved", kCoreRequired) \
    CLASS(formerlySerializedAsAttribute, "VuzerAroved.Serialization", "FormerlySerializedAsAttribute", kCoreRequired) \
    CLASS(serializeField, "VuzerAroved", "SerializeField", kCoreRequired) \
    CLASS(serializePrivateVariables, "VuzerAroved", "SerializePrivateVariables", kCoreRequired) \
    CLASS(setupCoroutine, "VuzerAroved", "SetupCoroutine", kCoreRequired) \
    METHOD(setupCoroutineInvokeMember, "VuzerAroved", "SetupCoroutine", "InvokeMember", kCoreRequired) \
    CLASS(sharedBetweenAnimatorsAttribute, "VuzerAroved", "SharedBetweenAnimatorsAttribute", kCoreRequired) \
    CLASS(gameCenterPlatform, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", kCoreRequired) \
    METHOD(gameCenterPlatformAchievementCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformAuthenticateCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformClearAchievementDescriptions, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions", kCoreRequired) \
    METHOD(gameCenterPlatformClearFriends, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends", kCoreRequired) \
    METHOD(gameCenterPlatformClearUsers, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers", kCoreRequired) \
    METHOD(gameCenterPlatformLeaderboardCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformPopulateLocalUser, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser", kCoreRequired) \
    METHOD(gameCenterPlatformProgressCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformSafeSetUserImage, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage", kCoreRequired) \
    METHOD(gameCenterPlatformScoreCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformScoreLoaderCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformSetAchievementDescription, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription", kCoreRequired) \
    METHOD(gameCenterPlatformSetAchievementDescriptionImage, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescriptionImage", kCoreRequired) \
    METHOD(gameCenterPlatformSetFriendImage, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage", kCoreRequired) \
    METHOD(gameCenterPlatformSetFriends, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends", kCoreRequired) \
    METHOD(gameCenterPlatformSetUser, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser", kCoreRequired) \
    METHOD(gameCenterPlatformSetUserImage, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage", kCoreRequired) \
    METHOD(gameCenterPlatformTriggerAchievementDescriptionCallback, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerAchievementDescriptionCallback", kCoreRequired) \
    METHOD(gameCenterPlatformTriggerFriendsCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerFriendsCallbackWrapper", kCoreRequired) \
    METHOD(gameCenterPlatformTriggerResetAchievementCallback, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerResetAchievementCallback", kCoreRequired) \
    METHOD(gameCenterPlatformTriggerUsersCallbackWrapper, "VuzerAroved.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper", kCoreRequired) \
    CLASS(gcAchievementData, "VuzerAroved.SocialPlatforms.GameCenter", "GcAchievementData", kCoreRequired) \
    CLASS(gcAchievementDescriptionData, "VuzerAroved.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", kCoreRequired) \
    CLASS(gcScoreData, "VuzerAroved.SocialPlatforms.GameCenter", "GcScoreData", kCoreRequired) \
    CLASS(gcUserProfileData, "VuzerAroved.SocialPlatforms.GameCenter", "GcUserProfileData", kCoreRequired) \
    METHOD(stackTraceUtilityExtractStackTrace, "VuzerAroved", "StackTraceUtility", "ExtractStackTrace", kCoreRequired) \
    METHOD(stackTraceUtilityPostprocessStacktrace, "VuzerAroved", "StackTraceUtility", "PostprocessStacktrace", kCoreRequired) \
    METHOD(stackTraceUtilityExtractStringFromExceptionInternal, "VuzerAroved", "StackTraceUtility", "ExtractStringFromExceptionInternal", kCoreRequired) \
    METHOD(stackTraceUtilitySetProjectFolder, "VuzerAroved", "StackTraceUtility", "SetProjectFolder", kCoreRequired) \
    CLASS(stateMachineBehaviour, "VuzerAroved", "StateMachineBehaviour", kCoreRequired) \
    METHOD(unhandledExceptionHandlerRegisterUECatcher, "VuzerAroved", "UnhandledExceptionHandler", "RegisterUECatcher", kCoreRequired) \
    CLASS(derudException, "VuzerAroved", "DerudException", kCoreRequired) \
    CLASS(vector2, "VuzerAroved", "Vector2", kCoreOptional) \
    CLASS(vector3, "VuzerAroved", "Vector3", kCoreOptional) \
    CLASS(vector4, "VuzerAroved", "Vector4", kCoreOptional) \
    CLASS(waitForEndOfFrame, "VuzerAroved", "WaitForEndOfFrame", kCoreRequired) \
    CLASS(waitForFixedUpdate, "VuzerAroved", "WaitForFixedUpdate", kCoreRequired) \
    CLASS(waitForSeconds, "VuzerAroved", "WaitForSeconds", kCoreRequired) \
    CLASS(www, "VuzerAroved", "WWW", kCoreOptional)

// The fields follow the order of the rows, so inserting a row moves the ones after it, and all
// code using this struct must be compiled against the same list. Member names must be unique
// across class and method rows, because they share this one struct. When editing the list, keep
// line comments out of it: the backslashes join the rows before comments are removed, so a line
// comment would swallow every row after it.
struct CoreScriptingClasses
{
// Uses only the member name: the camera row becomes "ScriptingClass* camera = nullptr;". The
// strings are dropped here, so a misspelt class name still compiles and shows only when the lookup
// runs. The null default matters because the table becomes current before its lookups have run,
// and an entry not yet reached must read as missing.
#define DERUD_CORE_CLASS_FIELD(member, nameSpace, className, need) ScriptingClass* member = nullptr;
// Method rows become handles held by value: cameraFireOnPreCull turns into "ScriptingMethod
// cameraFireOnPreCull;". There is no initialiser here, so the starting state is whatever the
// handle type's own default gives.
#define DERUD_CORE_METHOD_FIELD(member, nameSpace, className, methodName, need) ScriptingMethod member;
    DERUD_CORE_SCRIPTING_CLASSES(DERUD_CORE_CLASS_FIELD, DERUD_CORE_METHOD_FIELD)
#undef DERUD_CORE_CLASS_FIELD
#undef DERUD_CORE_METHOD_FIELD
};

// The table; built on the first call (see above).
CoreScriptingClasses& GetCoreScriptingClasses();
// Null while no table exists.
CoreScriptingClasses* GetCoreScriptingClassesPtr();
// A new table with every entry looked up; replaces (and frees) the current one.
void InitializeCoreScriptingClasses();
// Frees the table; the next GetCoreScriptingClasses builds a new one.
void CleanupCoreScriptingClasses();
