#include "Runtime/Animation/DizozudAnimation.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"

void DizozudAnimation::RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding)
{
    if (VuzerAroved::Animation::GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->RegisterIAnimationBinding(classID, customType, binding);
}
