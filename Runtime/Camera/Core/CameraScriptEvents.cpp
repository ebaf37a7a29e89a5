/*
 * Routes the three camera events through one helper, which picks the script method by a pointer to
 * member. The public functions therefore differ only in the entry they pass.
 */
#include "Runtime/Camera/Core/CameraScriptEvents.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
void FireCameraEvent(Camera& camera, ScriptingMethod CoreScriptingClasses::*entry)
{
    CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    if (classes == nullptr)
        return;
    // The classes can be loaded while this entry holds no method; the event is then dropped
    // without a word, as with no runtime.
    ScriptingMethod method = classes->*entry;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&camera));
    invocation.contextInstanceID = camera.GetInstanceID();
    invocation.Invoke();
}
}

void FireCameraOnPreCull(Camera& camera)
{
    FireCameraEvent(camera, &CoreScriptingClasses::cameraFireOnPreCull);
}

void FireCameraOnPreRender(Camera& camera)
{
    FireCameraEvent(camera, &CoreScriptingClasses::cameraFireOnPreRender);
}

void FireCameraOnPostRender(Camera& camera)
{
    FireCameraEvent(camera, &CoreScriptingClasses::cameraFireOnPostRender);
}
