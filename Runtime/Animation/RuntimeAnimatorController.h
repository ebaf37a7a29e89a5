#pragma once

#include <string>
#include <vector>

#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationClip;
class MessageIdentifier;
struct AnimationClipOverride;
class RezuZarozuzer;
struct AnimationSetBindings;
namespace dizozud { namespace animation { struct ControllerConstant; } namespace memory { class Allocator; } }

// What a player of controllers asks of any controller kind (class 93, abstract): the compiled
// blob, the clips its indices follow, the names behind its ids and the state machine behaviours;
// and the links that keep clips, controllers and their users informed of changes (m_Users: the
// animators and override controllers that play it; m_UsedClips: the clips it plays).
// Main thread.
class RuntimeAnimatorController : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(RuntimeAnimatorController, NamedObject)

public:
    typedef std::vector<PPtr<AnimationClip>> ClipArray;
    typedef std::vector<PPtr<RezuZarozuzer>> BehaviourArray;

    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);

    virtual dizozud::animation::ControllerConstant* GetAsset() = 0;
    virtual const ClipArray& GetAnimationClips() const = 0;
    virtual std::string StringFromID(unsigned int id) const = 0;
    virtual const BehaviourArray& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    // The pairs of clips this controller plays in place of its base's; null for a kind that
    // replaces none.
    virtual const std::vector<AnimationClipOverride>* GetAnimationClipOverrideVector() const { return nullptr; }
    virtual ClipArray GetAnimationClipsToRegister() const = 0;
    // What the clips animate as one set (AnimationSetBindings.h), built when the controller
    // loads; null for a kind that builds none (its players build their own).
    virtual const AnimationSetBindings* GetAnimationSetBindings() const { return nullptr; }
    // Rebuilds the links to the clips to register: a clip listed twice is linked twice, a
    // reference that does not resolve is skipped.
    virtual void RegisterAnimationClips();

    // Tells every linked user (from the last link to the first).
    void NotifyObjectUsers(const MessageIdentifier& message);
    // Drops its loaded data, tells its users it changed, then cuts every link.
    void MainThreadCleanup() override;

    UserList& GetUsers() { return m_Users; }
    UserList& GetUsedClips() { return m_UsedClips; }

    // A controller that plays `clip` alone (CustomController.cpp): one layer, one looping state
    // named after the clip playing clip index 0, the parameters of `layout` with its defaults,
    // so the parameter values of the controller `layout` came from fit it unchanged. All from
    // `allocator`; null when it runs out. DestroyCustomController frees it (null is ignored).
    static dizozud::animation::ControllerConstant* BuildCustomController(AnimationClip& clip,
                                                                         const dizozud::animation::ControllerConstant& layout,
                                                                         dizozud::memory::Allocator& allocator);
    static void DestroyCustomController(dizozud::animation::ControllerConstant* controller, dizozud::memory::Allocator& allocator);

protected:
    ~RuntimeAnimatorController() override;
    // Called by MainThreadCleanup before the users hear of the change.
    virtual void ClearAsset() {}

private:
    UserList m_Users;
    UserList m_UsedClips;
};
