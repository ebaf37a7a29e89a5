// Native bodies of Runner/EngineQuality.cs: the quality settings manager with its six default
// levels, made once for the host's run. Main thread.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Made on first use; every call returns it to the six default levels at "Fantastic".
void ResetQualitySettings()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<QualitySettings>();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, settings);
    }
    settings->Reset();
    settings->CheckConsistency();
}

void RegisterQualityHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ResetQualitySettings", (const void*)&ResetQualitySettings);
}

InternalCallRegistration sQualityHostCalls(&RegisterQualityHostCalls);
}
