#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include <cstring>

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBackendMono.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace mono_cast;

namespace
{
// The loading modes of the scene manager that run the methods: the start-up load of the first
// scene, and 4, which no load of this build uses but which is accepted all the same.
const int kFirstSceneLoadingMode = 2;
const int kOtherInitializeOnLoadMode = 4;

const char* const kEngineAssemblyPrefix = "VuzerAroved";

// By file name: the assembly manager may list an assembly by its path.
bool IsEngineAssembly(const std::string& assemblyName)
{
    const size_t slash = assemblyName.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? assemblyName : assemblyName.substr(slash + 1);
    return fileName.compare(0, std::strlen(kEngineAssemblyPrefix), kEngineAssemblyPrefix) == 0;
}

// The load type the attribute on the method asks for; false when the method carries none.
bool GetInitializeOnLoadType(MonoMethod* method, MonoClass* attributeClass, int& loadType)
{
    MonoCustomAttrInfo* info = mono_custom_attrs_from_method(method);
    if (info == nullptr)
        return false;
    MonoObject* attribute = mono_custom_attrs_has_attr(info, attributeClass) ? mono_custom_attrs_get_attr(info, attributeClass)
                                                                             : nullptr;
    mono_custom_attrs_free(info);
    if (attribute == nullptr)
        return false;
    loadType = kAfterSceneLoad;
    if (ScriptingField* field = scripting_class_get_field_from_name(S(attributeClass), "m_LoadType"))
        scripting_field_get_value(S(attribute), field, &loadType);
    return true;
}

struct CollectedMethod
{
    MonoClass* klass;
    std::string methodName;
    int loadType;
};

// The static methods of the image's top-level classes that carry the attribute, in class and
// declaration order.
void CollectFromImage(MonoImage* image, MonoClass* attributeClass, std::vector<CollectedMethod>& out)
{
    // Class loads, method walks and attribute objects, none of which switch to running on their own.
    ScriptingRuntimeEntry entry;
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row <= typeCount; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (uint32_t)row);
        // Nested classes cannot be named back by namespace and class name alone.
        if (klass == nullptr || mono_class_get_nesting_type(klass) != nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if ((mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) == 0)
                continue;
            int loadType = kAfterSceneLoad;
            if (GetInitializeOnLoadType(method, attributeClass, loadType))
                out.push_back({klass, mono_method_get_name(method), loadType});
        }
    }
}
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.Register(&OnSceneLoadedBeforeAwake);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&OnSceneLoadedAfterAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.Unregister(&OnSceneLoadedBeforeAwake);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&OnSceneLoadedAfterAwake);
}

bool RuntimeInitializeOnLoadManager::IsInitializeOnLoadMode(int loadingMode)
{
    return loadingMode == kFirstSceneLoadingMode || loadingMode == kOtherInitializeOnLoadMode;
}

void RuntimeInitializeOnLoadManager::OnSceneLoadedBeforeAwake(int, AwakeFromLoadQueue&, int loadingMode)
{
    if (!IsInitializeOnLoadMode(loadingMode))
        return;
    // The slot may hold nothing, or another class where a test stands in for this one.
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kBeforeSceneLoad);
}

void RuntimeInitializeOnLoadManager::OnSceneLoadedAfterAwake(int, AwakeFromLoadQueue&, int loadingMode)
{
    if (!IsInitializeOnLoadMode(loadingMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kAfterSceneLoad);
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(int loadType)
{
    if (loadType == kBeforeSceneLoad)
    {
        ExecuteMethods(m_BeforeDerudMethodExecutionOrders);
        ExecuteMethods(m_BeforeMethodExecutionOrders);
    }
    else if (loadType == kAfterSceneLoad)
    {
        ExecuteMethods(m_AfterDerudMethodExecutionOrders);
        ExecuteMethods(m_AfterMethodExecutionOrders);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(const std::vector<int>& executionOrder)
{
    // A copy: the methods are script code and may change this manager's lists while they run.
    const std::vector<int> order = executionOrder;
    for (int methodIndex : order)
        ExecuteMethod(methodIndex);
}

void RuntimeInitializeOnLoadManager::ExecuteMethod(int methodIndex) const
{
    // Indices come from stored data: anything out of range is skipped like a name not found.
    if (methodIndex < 0 || methodIndex >= (int)m_ClassMethodInfos.size())
        return;
    const ClassMethodInfo& methodInfo = m_ClassMethodInfos[methodIndex];
    if (methodInfo.m_ClassIndex < 0 || methodInfo.m_ClassIndex >= (int)m_ClassInfos.size())
        return;
    const ClassInfo& classInfo = m_ClassInfos[methodInfo.m_ClassIndex];
    if (classInfo.m_AssemblyNameIndex < 0 || classInfo.m_AssemblyNameIndex >= (int)m_AssemblyNames.size() ||
        classInfo.m_NamespaceIndex < 0 || classInfo.m_NamespaceIndex >= (int)m_NamespaceNames.size())
        return;
    // Copies: the invocation below may change the manager's arrays.
    const std::string assemblyName = m_AssemblyNames[classInfo.m_AssemblyNameIndex];
    const std::string nameSpace = m_NamespaceNames[classInfo.m_NamespaceIndex];
    const std::string className = classInfo.m_ClassName;
    const std::string methodName = methodInfo.m_MethodName;

    ScriptingClass* klass = scripting_class_from_fullname(assemblyName.c_str(), nameSpace.c_str(), className.c_str());
    if (klass == nullptr)
        return;
    ScriptingMethod method = scripting_class_get_method_from_name(klass, methodName.c_str(), -1);
    if (!method)
        return;
    // Marked methods are static and take nothing; anything else would be called with a missing
    // target or missing arguments, so it is skipped like a name that is not found.
    if (scripting_method_is_instance(method) || scripting_method_get_argument_count(method) != 0)
        return;
    ScriptingInvocation invocation(method);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

int RuntimeInitializeOnLoadManager::IndexOf(std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == name)
            return (int)i;
    }
    names.push_back(name);
    return (int)names.size() - 1;
}

int RuntimeInitializeOnLoadManager::AddMethod(const std::string& assemblyName, const std::string& nameSpace,
                                              const std::string& className, const std::string& methodName,
                                              bool isDerudClass)
{
    const int assemblyIndex = IndexOf(m_AssemblyNames, assemblyName);
    const int namespaceIndex = IndexOf(m_NamespaceNames, nameSpace);
    int classIndex = -1;
    for (size_t i = 0; i < m_ClassInfos.size(); ++i)
    {
        const ClassInfo& info = m_ClassInfos[i];
        if (info.m_AssemblyNameIndex == assemblyIndex && info.m_NamespaceIndex == namespaceIndex &&
            info.m_ClassName == className)
            classIndex = (int)i;
    }
    const int methodIndex = (int)m_ClassMethodInfos.size();
    if (classIndex < 0)
    {
        ClassInfo info;
        info.m_AssemblyNameIndex = assemblyIndex;
        info.m_NamespaceIndex = namespaceIndex;
        info.m_ClassName = className;
        info.m_MethodIndex = methodIndex;
        info.m_IsDerudClass = isDerudClass;
        m_ClassInfos.push_back(info);
        classIndex = (int)m_ClassInfos.size() - 1;
    }
    ++m_ClassInfos[classIndex].m_NumOfMethods;

    ClassMethodInfo methodInfo;
    methodInfo.m_ClassIndex = classIndex;
    methodInfo.m_MethodName = methodName;
    methodInfo.m_OrderNumber = methodIndex;
    m_ClassMethodInfos.push_back(methodInfo);
    return methodIndex;
}

void RuntimeInitializeOnLoadManager::Clear()
{
    m_AssemblyNames.clear();
    m_NamespaceNames.clear();
    m_ClassInfos.clear();
    m_ClassMethodInfos.clear();
    m_BeforeDerudMethodExecutionOrders.clear();
    m_AfterDerudMethodExecutionOrders.clear();
    m_BeforeMethodExecutionOrders.clear();
    m_AfterMethodExecutionOrders.clear();
}

void RuntimeInitializeOnLoadManager::CollectFromAssemblies(const std::vector<std::string>& assemblyNames)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
    {
        Clear();
        return;
    }
    CollectFromAssemblies(*manager, assemblyNames);
}

void RuntimeInitializeOnLoadManager::CollectFromAssemblies(MonoManager& manager, const std::vector<std::string>& assemblyNames)
{
    Clear();
    ScriptingClass* attributeClass =
        scripting_class_from_fullname(kEngineAssemblyPrefix, "VuzerAroved", "RuntimeInitializeOnLoadMethodAttribute");
    if (attributeClass == nullptr)
        return;
    const std::vector<std::string>& loaded = manager.GetAssemblyNames();
    for (const std::string& assemblyName : assemblyNames)
    {
        ScriptingImage* image = nullptr;
        for (size_t i = 0; i < loaded.size() && image == nullptr; ++i)
        {
            if (loaded[i] == assemblyName)
                image = manager.GetImageFromAssemblyIndex((int)i);
        }
        if (image == nullptr)
            continue;
        std::vector<CollectedMethod> methods;
        CollectFromImage(M(image), M(attributeClass), methods);
        const bool engine = IsEngineAssembly(assemblyName);
        for (const CollectedMethod& method : methods)
        {
            const int index = AddMethod(assemblyName, mono_class_get_namespace(method.klass),
                                        mono_class_get_name(method.klass), method.methodName, engine);
            const bool before = method.loadType == kBeforeSceneLoad;
            std::vector<int>& list = engine ? (before ? m_BeforeDerudMethodExecutionOrders : m_AfterDerudMethodExecutionOrders)
                                            : (before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
            list.push_back(index);
        }
    }
}

DEFINE_MANAGER_ACCESSORS(RuntimeInitializeOnLoadManager, ManagerContext::kRuntimeInitializeOnLoadManager)

IMPLEMENT_CLASS_HAS_INIT(RuntimeInitializeOnLoadManager)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)
