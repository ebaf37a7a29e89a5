#pragma once

#include <string>
#include <vector>

class AnimationClip;
class AnimatorController;

// An animator controller as content describes it (build.json's "controllers"; format in
// DataDescription.h): parameters, layers of states each playing one clip or a 1D blend of
// clips by a float parameter, and transitions on trigger, bool, number conditions or exit time.
struct ControllerParameterDescription
{
    std::string name;
    std::string type;          // "float", "int", "bool" or "trigger"
    float defaultValue = 0.0f; // bools and triggers: not 0 is true
};

struct ControllerConditionDescription
{
    std::string parameter;
    std::string mode = "if";   // "if", "ifNot", "greater", "less", "equals", "notEqual"
    float threshold = 0.0f;
};

struct ControllerTransitionDescription
{
    std::string destination;   // a state of the same layer
    std::vector<ControllerConditionDescription> conditions;
    float duration = 0.0f;     // normalized by the source state's length unless fixed
    float offset = 0.0f;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool fixedDuration = false;
};

struct ControllerBlendChildDescription
{
    std::string clip;
    float threshold = 0.0f;
};

struct ControllerStateDescription
{
    std::string name;
    std::string clip;                                   // one clip, or
    std::string blendParameter;                         // a 1D blend of `children` by this float
    std::vector<ControllerBlendChildDescription> children;
    float speed = 1.0f;
    bool loop = false;
    std::string tag;
    std::vector<ControllerTransitionDescription> transitions;
    // Off: what the state's clips do not animate stays where the states before left it (a
    // state without a clip holds the whole pose); on, it goes back to its default.
    bool writeDefaultValues = true;
};

struct ControllerLayerDescription
{
    std::string name;
    std::string defaultState;   // the first state when empty
    float defaultWeight = 1.0f;
    std::vector<ControllerStateDescription> states;
    std::vector<ControllerTransitionDescription> anyStateTransitions;
};

struct ControllerDescription
{
    std::string name;
    std::vector<ControllerParameterDescription> parameters;
    std::vector<ControllerLayerDescription> layers;
};

// Compiles the description into `controller`'s blob through the kernel's create functions, in
// the controller's own allocator; fills its name table ("m_TOS": parameters, layers, states by
// short name and by "Layer.State" path) and sizes its clip list to `clipNames`, the clips the
// states play in order of first use, which the caller resolves and stores. The same description
// always gives the same blob, byte for byte.
//
// False, with the controller left without blob and a message naming the controller and what is
// wrong (a state, parameter or clip that names nothing, a condition that does not fit its
// parameter's type, thresholds that do not ascend, a layer without states). Main thread.
bool CompileController(const ControllerDescription& description, AnimatorController& controller,
                       std::vector<std::string>& clipNames, std::string& error);

// A one-layer controller of states that each play one clip: state 0 loops and is the first; a
// trigger named after state i (i > 0) leads there from state 0 in `crossFade` seconds, and state
// i returns to state 0 at its end in the same time. `clips[i]` is state i's clip.
ControllerDescription DescribeTriggeredStates(const std::string& name, const std::vector<std::string>& states, float crossFade);

// Gives the clip a state plays, when it has none, the muscle clip the player's animator plays it
// through (BuildMuscleClip), looping where the state loops and keeping the body's motion out of
// the pose. Empty on success, else why the clip was refused (the clip is then as it was).
std::string CompileStateClip(AnimationClip& clip, bool loop);

// Gives each of such a controller's clips that has none the muscle clip the player's animator
// plays it through (BuildMuscleClip), looping where its state loops. False when the states and
// clips do not pair up, a clip to compile is shared by a state that loops and one that does not,
// or a clip cannot be compiled, with `error` saying why; no clip is compiled then.
bool CompileTriggeredClips(const std::string& name, const std::vector<std::string>& states, const std::vector<AnimationClip*>& clips,
                           std::string& error);

// Such a controller, made from code and compiled, its clips set and awake; null when the states
// and clips do not pair up or the compiler refuses, with `error` saying why. Main thread.
AnimatorController* MakeTriggeredController(const std::string& name, const std::vector<std::string>& states,
                                            const std::vector<AnimationClip*>& clips, float crossFade, std::string& error);

// Such a controller as content stores it: its clips compiled (CompileTriggeredClips), then the
// controller made. Null, with `error` saying why, when either refuses. Main thread.
AnimatorController* BuildTriggeredController(const std::string& name, const std::vector<std::string>& states,
                                             const std::vector<AnimationClip*>& clips, float crossFade, std::string& error);
