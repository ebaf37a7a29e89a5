// Native body of Runner/EngineCloth.cs: what a cloth's fade is set to, which the script API
// does not show. Main thread.

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
void ClothFade(ReadOnlyScriptingObjectOfType<Derud::Cloth> self, float* fade, float* target, float* seconds)
{
    Derud::Cloth* cloth = self.GetReference();
    if (!cloth)
        return;
    *fade = cloth->GetFade();
    *target = cloth->GetFadeTarget();
    *seconds = cloth->GetFadeTime();
}

void RegisterClothHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ClothFade", (const void*)&ClothFade);
}

InternalCallRegistration sClothHostCalls(&RegisterClothHostCalls);
}
