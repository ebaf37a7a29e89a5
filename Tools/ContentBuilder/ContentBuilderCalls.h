#pragma once

#include "Tools/DataBuilder/ScriptedContent.h"

// The native bodies of DerudBuilding.ContentBuild (Api/ContentBuild.cs), registered statically
// so the runtime has them before any assembly opens. The builder scripts' registrations
// collect here, to be written by BuildDataFolder. Main thread.
ScriptedContent& GetScriptedContent();
