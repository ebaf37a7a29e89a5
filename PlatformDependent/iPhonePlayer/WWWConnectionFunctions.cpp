#include "PlatformDependent/iPhonePlayer/WWWConnectionFunctions.h"

namespace
{
// Constant-initialised: a shell installing at static initialisation never finds it unset later.
WWWConnectionFunctions g_Functions = {};
}

void SetWWWConnectionFunctions(const WWWConnectionFunctions& functions) { g_Functions = functions; }

const WWWConnectionFunctions& GetWWWConnectionFunctions() { return g_Functions; }
