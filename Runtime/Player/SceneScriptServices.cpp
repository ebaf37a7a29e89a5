// The script API's DontDestroyOnLoad lands in the runtime scene manager. The bindings cannot
// depend on the scene module (it sits above the scripting bridge), so every program that has
// both (the player and its tests) installs the route here, before any script code runs.
#include "Runtime/SceneManager/SceneManager.h"
#include "bindings/ObjectBindings.h"

namespace
{
bool DontDestroyOnLoadInRuntimeScenes(Object& object)
{
    return GetSceneManager().DontDestroyOnLoad(object);
}

// Constant-initialised pointer in the bindings: storing into it during static initialisation is
// safe whatever the order of the translation units.
const bool sInstalled = (SetDontDestroyOnLoadFunction(&DontDestroyOnLoadInRuntimeScenes), true);
}
