#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"

MessageIdentifier kEnterTrigger("OnTriggerEnter", CLASS_Collider, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kExitTrigger("OnTriggerExit", CLASS_Collider, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kStayTrigger("OnTriggerStay", CLASS_Collider, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kEnterContact("OnCollisionEnter", kMessageParameterCollision, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kExitContact("OnCollisionExit", kMessageParameterCollision, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kStayContact("OnCollisionStay", kMessageParameterCollision, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", kMessageParameterCollision2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", kMessageParameterCollision2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", kMessageParameterCollision2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", CLASS_Collider2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", CLASS_Collider2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", CLASS_Collider2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kJointBreak2D("OnJointBreak2D", CLASS_Joint2D, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kJointBreak("OnJointBreak", kMessageParameterFloat, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTransformChanged("OnTransformChanged", kMessageParameterInt, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kBecameVisible("OnBecameVisible", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kBecameInvisible("OnBecameInvisible", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kConnectedToServer("OnConnectedToServer", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kPlayerQuit("OnApplicationQuit", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageParameterNone, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", CLASS_GameObject, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kLayerChanged("OnLayersChanged", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", kMessageParameterNone, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", CLASS_Mesh, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDestroyedComponentNotification("OnDestroyedComponent", kMessageParameterNone, MessageIdentifier::kExcludeFromMessageTable, nullptr);
MessageIdentifier kDidAddComponent("OnDidAddComponent", CLASS_Component, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", CLASS_Component, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", kMessageParameterNone, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kPreCull("OnPreCull", kMessageParameterNone, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kPostRender("OnPostRender", kMessageParameterNone, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kPreRender("OnPreRender", kMessageParameterNone, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kAnimatorMove("OnAnimatorMove", kMessageParameterNone, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", kMessageParameterScriptingObject, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageParameterAnimatorMove, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kAnimatorIK("OnAnimatorIK", kMessageParameterInt, MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kServerInitialized("OnServerInitialized", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkPlayer");
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkDisconnection");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkDisconnection");
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkConnectionError");
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer", kMessageParameterInt, MessageIdentifier::kSendToScripts, "NetworkConnectionError");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", kMessageParameterInt, MessageIdentifier::kSendToScripts, "MasterServerEvent");
MessageIdentifier kSceneWasLoaded("OnLevelWasLoaded", kMessageParameterInt, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kMovieEvent("OnMovieEvent", kMessageParameterInt, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kPlayerPause("OnApplicationPause", kMessageParameterBool, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kPlayerFocus("OnApplicationFocus", kMessageParameterBool, MessageIdentifier::kSendToScripts, nullptr);
MessageIdentifier kTerrainChanged("OnTerrainChanged", kMessageParameterInt, MessageIdentifier::kSendToScripts, "TerrainChangedFlags");
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", kMessageParameterVelocityChange, MessageIdentifier::kDontSendToDisabled, nullptr);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", kMessageParameterAudioMixerFloat, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", kMessageParameterAudioMixerSwitch, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", kMessageParameterAudioMixerSwitch, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", kMessageParameterAudioMixerSwitch, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", kMessageParameterAudioMixerSwitch, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", CLASS_BillboardAsset, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", CLASS_BillboardAsset, MessageIdentifier::kNoMessageOptions, nullptr);
MessageIdentifier kUpdateCollider2D("OnUpdateCollider2D", kMessageParameterCollider2DUpdate, MessageIdentifier::kNoMessageOptions, nullptr);

namespace
{
// In registration order: only the first of two definitions of one name counts as first.
MessageIdentifier* const kBuiltinMessages[] = {
    &kEnterTrigger,
    &kExitTrigger,
    &kStayTrigger,
    &kEnterContact,
    &kExitContact,
    &kStayContact,
    &kCollisionEnter2D,
    &kCollisionExit2D,
    &kCollisionStay2D,
    &kTriggerEnter2D,
    &kTriggerExit2D,
    &kTriggerStay2D,
    &kJointBreak2D,
    &kJointBreak,
    &kTransformChanged,
    &kBeforeTransformParentChanged,
    &kTransformParentChanged,
    &kTransformChildrenChanged,
    &kBecameVisible,
    &kBecameInvisible,
    &kConnectedToServer,
    &kPlayerQuit,
    &kOnRectTransformRemoved,
    &kOnRectTransformDimensionsChange,
    &kCanvasGroupChanged,
    &kCanvasHierarchyChanged,
    &kParticleCollisionEvent,
    &kDidModifyValidity,
    &kDidModifyBounds,
    &kDidModifyMesh,
    &kLayerChanged,
    &kForceRecreateCollider,
    &kDidModifyAnimatorController,
    &kDidModifyMotion,
    &kDidDeleteMotion,
    &kDidModifyAvatar,
    &kDidModifyAudioMixer,
    &kDidDeleteMesh,
    &kDestroyedComponentNotification,
    &kDidAddComponent,
    &kDidRemoveComponent,
    &kOnWillRenderObject,
    &kPreCull,
    &kPostRender,
    &kPreRender,
    &kAnimatorMove,
    &kControllerColliderHit,
    &kAnimatorMoveBuiltin,
    &kAnimatorIK,
    &kServerInitialized,
    &kPlayerConnected,
    &kPlayerDisconnected,
    &kDisconnectedFromServer,
    &kDisconnectedFromMasterServer,
    &kConnectionAttemptFailed,
    &kMasterServerConnectionAttemptFailed,
    &kMasterServerEvent,
    &kSceneWasLoaded,
    &kMovieEvent,
    &kPlayerPause,
    &kPlayerFocus,
    &kTerrainChanged,
    &kDidVelocityChange,
    &kChangeAudioMixerFloat,
    &kChangeAudioMixerMute,
    &kChangeAudioMixerSolo,
    &kChangeAudioMixerBypassGroupEffects,
    &kChangeAudioMixerBypassSingleEffect,
    &kDidDeleteBillboard,
    &kDidModifyBillboardBounds,
    &kUpdateCollider2D,
};

MessageIdentifier::RegisteredMessages* gRegisteredMessages = nullptr;

void RuntimeInitializeMessages(void*)
{
    MessageIdentifier::StaticInitialize();
}

void RuntimeCleanupMessages(void*)
{
    MessageIdentifier::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_MessageIdentifierRegistration(RuntimeInitializeMessages, RuntimeCleanupMessages);

void CheckDuplicateDefinition(const MessageIdentifier& first, const MessageIdentifier& second)
{
    // Each differing part of the argument is its own error: the parameter class, then the
    // script's type name (the same text is one definition only when it is the same string).
    const std::string conflict = std::string("There are conflicting definitions of the message: ") + first.messageName +
                                 ". The parameter of one message has to be the same across all definitions of that message.";
    if (first.parameterClassId != second.parameterClassId)
        ErrorString(conflict);
    if (first.scriptParamName != second.scriptParamName)
        ErrorString(conflict);
    if (first.options != second.options)
        ErrorString(std::string("There are conflicting options of the message: ") + first.messageName);
}
}

void MessageIdentifier::StaticInitialize()
{
    if (gRegisteredMessages != nullptr)
        return;
    gRegisteredMessages = DERUD_NEW(RegisteredMessages, kMemPermanent)();
    for (MessageIdentifier* message : kBuiltinMessages)
        gRegisteredMessages->push_back(message);
}

void MessageIdentifier::StaticDestroy()
{
    DERUD_DELETE(gRegisteredMessages, kMemPermanent);
    gRegisteredMessages = nullptr;
}

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    if (gRegisteredMessages == nullptr)
        StaticInitialize();
    return *gRegisteredMessages;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool excludedFromTable)
{
    SortedMessages sorted;
    for (MessageIdentifier* message : GetRegisteredMessages())
    {
        if (((message->options & kExcludeFromMessageTable) != 0) != excludedFromTable)
            continue;
        SortedMessages::iterator found = sorted.find(message->messageName);
        if (found == sorted.end())
            sorted.insert(std::make_pair(std::string(message->messageName), *message));
        else
            CheckDuplicateDefinition(found->second, *message);
    }
    return sorted;
}

int MessageIdentifier::GetBuiltinMessageCount()
{
    return (int)(sizeof(kBuiltinMessages) / sizeof(kBuiltinMessages[0]));
}
