/*
 * Passes HTML colour text from script to the native parser and hands the colour back through an
 * out reference, with a static object registering the entry point.
 */
#include "bindings/ColorBindings.h"

#include <string>

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 must match the script Color32");
static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf must match the script Color");

bool ColorUtility_CUSTOM_DoTryParseHtmlColor(ICallString htmlString, ColorRGBA32& color)
{
    // A null script string arrives as empty text, which the parser refuses like any bad text.
    const std::string text = htmlString.AsUTF8();
    // Parsing fills a local that is copied out whatever the result, so the caller's colour is
    // written on both paths.
    ColorRGBA32 parsed;
    const bool ok = TryParseHtmlColor(text.c_str(), parsed);
    color = parsed;
    return ok;
}

namespace
{
void RegisterColorBindings()
{
    scripting_add_internal_call("VuzerAroved.ColorUtility::DoTryParseHtmlColor",
        reinterpret_cast<const void*>(&ColorUtility_CUSTOM_DoTryParseHtmlColor));
}

InternalCallRegistration sColorBindingsRegistration(&RegisterColorBindings);
}
