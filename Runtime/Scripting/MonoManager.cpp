/*
 * Opens the build's script assemblies and answers class and index lookups over them. AwakeFromLoad
 * drives the order: LoadAssemblies turns m_AssemblyNames into m_AssemblyImages, then the class
 * tables are filled from those images, and last the log preprocessor is installed. The two vectors
 * run in parallel, so a position in one is the same assembly in the other. Without a running
 * scripting runtime, no image is opened and class lookups give null.
 */
#include "Runtime/Scripting/MonoManager.h"

#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace mono_cast;

IMPLEMENT_CLASS(MonoManager)
IMPLEMENT_OBJECT_SERIALIZE(MonoManager)
DEFINE_MANAGER_ACCESSORS(MonoManager, ManagerContext::kMonoManager)

MonoManager::MonoManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

MonoManager::~MonoManager()
{
    // Removes the hook set by AwakeFromLoad, so that later log messages no longer go through
    // ExtractStacktrace.
    RegisterLogPreprocessor(nullptr);
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Has to precede the table filling below, whose class lookups search the images opened here.
    LoadAssemblies();
    // A manager made from code before its assembly list is set has nothing to fill from.
    if (IsScriptingRuntimeInitialized() && !m_AssemblyNames.empty())
    {
        SetupStackTraceScriptingMethods();
        FillCommonScriptingClasses(m_CommonClasses);
        RebuildClassIDToScriptingClass();
    }
    RegisterLogPreprocessor(&ExtractStacktrace);
}

namespace
{
std::string AssemblyPath(const std::string& name)
{
    // With the data folder "Data", "A.dll" becomes "Data/A.dll", while "/x/A.dll" stays as it is.
    if (name.empty() || name[0] == '/')
        return name;
    const std::string& folder = GetScriptingRuntimeDataFolder();
    return folder.empty() ? name : folder + "/" + name;
}

MonoImage* OpenAssembly(const std::string& name)
{
    if (!IsScriptingRuntimeInitialized())
        return nullptr;
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), AssemblyPath(name).c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}
}

void MonoManager::LoadAssemblies()
{
    // Resets each slot to null first, so a repeated load keeps no earlier image. Names "A.dll", ""
    // and "B.dll" leave slot 1 null and B at index 2.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = S(OpenAssembly(m_AssemblyNames[i]));
    }
    Scripting::SetWrapperLayoutFromClass(GetScriptingClass("VuzerAroved.dll", "VuzerAroved", "Object"));

    if (!IsScriptingRuntimeInitialized())
        return;
    ScriptingInvocation catcher("VuzerAroved.dll", "VuzerAroved", "UnhandledExceptionHandler", "RegisterUECatcher");
    if (catcher.method)
    {
        ScriptingException* exception = nullptr;
        catcher.Invoke(&exception);
    }
}

ScriptingClass* MonoManager::GetScriptingClass(const char*, const char* nameSpace, const char* name) const
{
    if (!IsScriptingRuntimeInitialized())
        return nullptr;
    // The base library wins over a class of the same namespace and name in a listed assembly;
    // among those, the lowest index wins.
    if (ScriptingClass* klass = scripting_class_from_name(scripting_get_corlib(), nameSpace, name))
        return klass;
    for (ScriptingImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClass* klass = scripting_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

int MonoManager::GetAssemblyIndexFromImage(ScriptingImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return (int)i;
    }
    return -1;
}

ScriptingImage* MonoManager::GetImageFromAssemblyIndex(int index) const
{
    // The negative test comes before the cast to size_t, so the -1 that GetAssemblyIndexFromImage
    // gives for an unknown image yields null here.
    if (index < 0 || (size_t)index >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}
