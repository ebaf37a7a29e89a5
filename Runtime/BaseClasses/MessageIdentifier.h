#pragma once

#include <list>
#include <map>
#include <string>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Containers/STLAllocator.h"

// One named notification between components (and to script components, whose method of the same
// name receives it).
//
// The globals below are constant-initialised; their ids are assigned once at engine start-up
// (MessageHandler::InitializeMessageIdentifiers) and read-only afterwards. Main thread.
struct MessageIdentifier
{
    enum Options
    {
        kNoMessageOptions = 0,
        // Delivered to script components.
        kSendToScripts = 1,
        // Not part of the message table: gets no id.
        kExcludeFromMessageTable = 2,
        // Not delivered to script components that are disabled.
        kDontSendToDisabled = 4,
    };

    const char* messageName;
    // Name of the script-side enum the integer argument stands for, or null.
    const char* scriptParamName;
    // Dense index assigned at start-up; -1 until then and for messages outside the table.
    int messageID;
    // Kind of the argument: a class id, one of MessageParameterClass, or 0 for none.
    int parameterClassId;
    int options;

    constexpr MessageIdentifier(const char* name, int parameterClass = 0, int messageOptions = kNoMessageOptions,
                                const char* scriptParameterName = nullptr)
        : messageName(name), scriptParamName(scriptParameterName), messageID(-1), parameterClassId(parameterClass),
          options(messageOptions)
    {
    }

    typedef std::list<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemPermanent>> RegisteredMessages;
    typedef std::map<std::string, MessageIdentifier> SortedMessages;

    // Creates the registration list and fills it with the built-in messages (a second call while
    // it exists does nothing); StaticDestroy clears and frees it. Registered with the run-time
    // initialise-and-cleanup registry.
    static void StaticInitialize();
    static void StaticDestroy();

    // The registration list (created on first use when StaticInitialize has not run).
    static RegisteredMessages& GetRegisteredMessages();
    // Name -> copy of the identifier, for the messages whose kExcludeFromMessageTable bit equals
    // the argument (false: the message table). Duplicate names: the first registration is kept
    // and each later one is checked against it (conflicts are logged as errors).
    static SortedMessages GetSortedMessages(bool excludedFromTable);

    // Number of built-in messages (71).
    static int GetBuiltinMessageCount();
};

// The built-in messages.
extern MessageIdentifier kEnterTrigger;
extern MessageIdentifier kExitTrigger;
extern MessageIdentifier kStayTrigger;
extern MessageIdentifier kEnterContact;
extern MessageIdentifier kExitContact;
extern MessageIdentifier kStayContact;
extern MessageIdentifier kCollisionEnter2D;
extern MessageIdentifier kCollisionExit2D;
extern MessageIdentifier kCollisionStay2D;
extern MessageIdentifier kTriggerEnter2D;
extern MessageIdentifier kTriggerExit2D;
extern MessageIdentifier kTriggerStay2D;
extern MessageIdentifier kJointBreak2D;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kTransformChanged;
extern MessageIdentifier kBeforeTransformParentChanged;
extern MessageIdentifier kTransformParentChanged;
extern MessageIdentifier kTransformChildrenChanged;
extern MessageIdentifier kBecameVisible;
extern MessageIdentifier kBecameInvisible;
extern MessageIdentifier kConnectedToServer;
extern MessageIdentifier kPlayerQuit;
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kCanvasGroupChanged;
extern MessageIdentifier kCanvasHierarchyChanged;
extern MessageIdentifier kParticleCollisionEvent;
extern MessageIdentifier kDidModifyValidity;
extern MessageIdentifier kDidModifyBounds;
extern MessageIdentifier kDidModifyMesh;
extern MessageIdentifier kLayerChanged;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kDidModifyAnimatorController;
extern MessageIdentifier kDidModifyMotion;
extern MessageIdentifier kDidDeleteMotion;
extern MessageIdentifier kDidModifyAvatar;
extern MessageIdentifier kDidModifyAudioMixer;
extern MessageIdentifier kDidDeleteMesh;
extern MessageIdentifier kDestroyedComponentNotification;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kDidRemoveComponent;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kPreCull;
extern MessageIdentifier kPostRender;
extern MessageIdentifier kPreRender;
extern MessageIdentifier kAnimatorMove;
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kAnimatorMoveBuiltin;
extern MessageIdentifier kAnimatorIK;
extern MessageIdentifier kServerInitialized;
extern MessageIdentifier kPlayerConnected;
extern MessageIdentifier kPlayerDisconnected;
extern MessageIdentifier kDisconnectedFromServer;
extern MessageIdentifier kDisconnectedFromMasterServer;
extern MessageIdentifier kConnectionAttemptFailed;
extern MessageIdentifier kMasterServerConnectionAttemptFailed;
extern MessageIdentifier kMasterServerEvent;
extern MessageIdentifier kSceneWasLoaded;
extern MessageIdentifier kMovieEvent;
extern MessageIdentifier kPlayerPause;
extern MessageIdentifier kPlayerFocus;
extern MessageIdentifier kTerrainChanged;
extern MessageIdentifier kDidVelocityChange;
extern MessageIdentifier kChangeAudioMixerFloat;
extern MessageIdentifier kChangeAudioMixerMute;
extern MessageIdentifier kChangeAudioMixerSolo;
extern MessageIdentifier kChangeAudioMixerBypassGroupEffects;
extern MessageIdentifier kChangeAudioMixerBypassSingleEffect;
extern MessageIdentifier kDidDeleteBillboard;
extern MessageIdentifier kDidModifyBillboardBounds;
extern MessageIdentifier kUpdateCollider2D;
