#pragma once

class AnimationClip;
namespace Derud
{
class GameObject;
}

// Poses the game object's hierarchy once as `clip` has it at `time`. A game object with an
// Animator that samples the clip itself (Animator::Sample) is left to it; otherwise, at the time
// wrapped into the clip's range by `wrapMode`, each legacy curve with keys is bound on its own below the game object's
// transform and its clamped value written (transforms through their notifying setters, fields
// followed by their owner's awake). Object-reference curves are not sampled; curves that bind
// to nothing are skipped. Main thread.
void SampleAnimation(Derud::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
