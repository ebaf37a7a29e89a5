#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ICallString.h"

// Native body of the script ColorUtility's HTML colour parser. The out colour is written
// whether or not the parse succeeds (opaque white on failure). Pure; any thread.
bool ColorUtility_CUSTOM_DoTryParseHtmlColor(ICallString htmlString, ColorRGBA32& color);
