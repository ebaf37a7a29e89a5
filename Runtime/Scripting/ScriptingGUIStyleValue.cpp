#include "Runtime/Scripting/ScriptingGUIStyleValue.h"

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace script_serialization
{
namespace
{
// Installed at start-up (a static registration of the GUI module) before any file is read;
// read afterwards from the main and the loading thread without locking.
const GUIStyleValueConverters* gConverters = nullptr;
}

void SetGUIStyleValueConverters(const GUIStyleValueConverters* converters)
{
    gConverters = converters;
}

const GUIStyleValueConverters* GetGUIStyleValueConverters()
{
    return gConverters;
}

void GUIStyleValue::Load(const void* native)
{
    if (gConverters != nullptr && native != nullptr)
        gConverters->load(native, *this);
}

void GUIStyleValue::Store(void* native) const
{
    if (gConverters != nullptr && native != nullptr)
        gConverters->store(*this, native);
}

void GUIStyleValue::AfterRead(ScriptingObject* style)
{
    IIMGUI* gui = GetIIMGUI();
    if (style == nullptr || gui == nullptr)
        return;
    ScriptingClass* klass = gui->GetGUIStyleScriptingClass();
    if (klass == nullptr)
        return;
    // A style class without the method has nothing to refresh.
    ScriptingMethod method = scripting_class_get_method_from_name(klass, "InternalOnAfterDeserialize", 0);
    if (method.IsNull())
        return;
    ScriptingInvocationNoArgs invocation(style, method);
    invocation.Invoke();
}
}
