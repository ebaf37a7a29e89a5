#pragma once

#include "Tools/DataBuilder/ScriptedContent.h"

// The native bodies of DerudBuilding.ContentBuild (Api/ContentBuild.cs), registered statically
// so the runtime has them before any assembly opens. The builder scripts' registrations
// collect here, to be written by BuildDataFolder. Main thread.
ScriptedContent& GetScriptedContent();
// The content folder the builder scripts read their files from (ContentBuild.ContentFolder).
void SetContentFolder(const std::string& folder);
