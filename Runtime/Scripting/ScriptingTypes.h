#pragma once

// The handle types live in the header-only module below the object model (Runtime/Scripting/Types)
// so that engine objects can hold them without the runtime; this name stays for the scripting
// layer's own files.
#include "Runtime/Scripting/Types/ScriptingTypes.h"
