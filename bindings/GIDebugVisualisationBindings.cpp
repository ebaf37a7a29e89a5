// Native bodies of the script class VuzerArovedInternal.GIDebugVisualisation: the controls of the
// realtime GI's debug overlay. Each does nothing, or answers false / 0, while the overlay manager
// does not exist. Main thread.
#include "Runtime/GI/Debug/GIDebugOverlay.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Null while the overlay manager does not exist.
OverlayManager* Overlay()
{
    return OverlayManager::IsAvailable() ? &OverlayManager::Get() : nullptr;
}
}

void GIDebugVisualisation_CUSTOM_ResetRuntimeInputTextures()
{
    OverlayManager* overlay = Overlay();
    if (overlay == nullptr)
        return;
    if (EnlightenRuntimeManager* runtime = EnlightenRuntimeManager::IsAvailable() ? EnlightenRuntimeManager::Get() : nullptr)
    {
        runtime->ClearAlbedoAndEmissiveInputs();
        runtime->UpdateAllMaterials();
    }
    overlay->ResetTextures();
}

void GIDebugVisualisation_CUSTOM_PlayCycleMode()
{
    if (OverlayManager* overlay = Overlay())
    {
        overlay->SetCycleMode(true);
        overlay->m_PauseCycleMode = false;
    }
}

void GIDebugVisualisation_CUSTOM_PauseCycleMode()
{
    if (OverlayManager* overlay = Overlay())
        overlay->m_PauseCycleMode = true;
}

void GIDebugVisualisation_CUSTOM_StopCycleMode()
{
    if (OverlayManager* overlay = Overlay())
    {
        overlay->SetCycleMode(false);
        overlay->m_PauseCycleMode = false;
    }
}

bool GIDebugVisualisation_Get_Custom_PropCycleMode()
{
    OverlayManager* overlay = Overlay();
    return overlay != nullptr && overlay->m_CycleMode;
}

bool GIDebugVisualisation_Get_Custom_PropPauseCycleMode()
{
    OverlayManager* overlay = Overlay();
    return overlay != nullptr && overlay->m_PauseCycleMode;
}

int GIDebugVisualisation_Get_Custom_PropTexType()
{
    OverlayManager* overlay = Overlay();
    return overlay != nullptr ? static_cast<int>(overlay->m_TexType) : 0;
}

// Unchecked: a kind the runtime does not build shows nothing.
void GIDebugVisualisation_Set_Custom_PropTexType(int value)
{
    if (OverlayManager* overlay = Overlay())
        overlay->m_TexType = static_cast<GITextureType>(value);
}

void GIDebugVisualisation_CUSTOM_CycleSkipInstances(int skip)
{
    if (OverlayManager* overlay = Overlay())
        overlay->DoCycleSkipInstances(skip);
}

void GIDebugVisualisation_CUSTOM_CycleSkipSystems(int skip)
{
    if (OverlayManager* overlay = Overlay())
        overlay->DoCycleSkipSystems(skip);
}

namespace
{
struct GIDebugCall
{
    const char* name;
    const void* function;
};

const GIDebugCall kGIDebugCalls[] = {
    {"VuzerArovedInternal.GIDebugVisualisation::ResetRuntimeInputTextures", (const void*)&GIDebugVisualisation_CUSTOM_ResetRuntimeInputTextures},
    {"VuzerArovedInternal.GIDebugVisualisation::PlayCycleMode", (const void*)&GIDebugVisualisation_CUSTOM_PlayCycleMode},
    {"VuzerArovedInternal.GIDebugVisualisation::PauseCycleMode", (const void*)&GIDebugVisualisation_CUSTOM_PauseCycleMode},
    {"VuzerArovedInternal.GIDebugVisualisation::StopCycleMode", (const void*)&GIDebugVisualisation_CUSTOM_StopCycleMode},
    {"VuzerArovedInternal.GIDebugVisualisation::get_cycleMode", (const void*)&GIDebugVisualisation_Get_Custom_PropCycleMode},
    {"VuzerArovedInternal.GIDebugVisualisation::get_pauseCycleMode", (const void*)&GIDebugVisualisation_Get_Custom_PropPauseCycleMode},
    {"VuzerArovedInternal.GIDebugVisualisation::get_texType", (const void*)&GIDebugVisualisation_Get_Custom_PropTexType},
    {"VuzerArovedInternal.GIDebugVisualisation::set_texType", (const void*)&GIDebugVisualisation_Set_Custom_PropTexType},
    {"VuzerArovedInternal.GIDebugVisualisation::CycleSkipInstances", (const void*)&GIDebugVisualisation_CUSTOM_CycleSkipInstances},
    {"VuzerArovedInternal.GIDebugVisualisation::CycleSkipSystems", (const void*)&GIDebugVisualisation_CUSTOM_CycleSkipSystems},
};

void RegisterGIDebugVisualisationBindings()
{
    for (const GIDebugCall& call : kGIDebugCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGIDebugVisualisationBindingsRegistration(&RegisterGIDebugVisualisationBindings);
}
