#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"

// Run-time initialise-and-cleanup registry.
//
// Modules register an initialise and a clean-up function with an order number from a static
// constructor; run-time initialisation (after the memory manager and the file system are up)
// calls the initialise functions in ascending order, run-time clean-up calls the clean-up
// functions in the reverse order of the table.
//
// Threading: registration happens during static construction or on the main thread during
// the initialisation walk; the table has no lock. Execute* run on the main thread only.
//
// Order of registration between files follows link order and must not be relied on: only
// the order numbers are promised (and entries of equal order have no guaranteed order).

typedef void (*RuntimeInitializeAndCleanupFunc)(void* userData);

struct OrderedCallback
{
    int32_t order;
    void* userData;
    RuntimeInitializeAndCleanupFunc initialize; // may be null
    RuntimeInitializeAndCleanupFunc cleanup;    // may be null
    bool initialized;                           // false at registration
};

// A table of registrations. The process has one global table (GetRuntimeInitializeAndCleanupTable);
// tests make their own instance, or swap in a private one with
// ScopedRuntimeInitializeAndCleanupTable, so that the real registrations of the linked modules
// are neither run nor disturbed.
//
// The table is a plain aggregate so that the global one is constant-initialised: registrars in
// other files may run before any dynamic initialiser of this file.
class RuntimeInitializeAndCleanupTable
{
public:
    // 350, not 256: the engine has more registrants than a power of two would hold.
    static constexpr int kMaxEntries = 350;

    // Appends an entry. With the table full the process stops at once, after printing one line
    // naming the problem to standard error (logging may not be up at static construction).
    void Register(RuntimeInitializeAndCleanupFunc initialize, RuntimeInitializeAndCleanupFunc cleanup,
                  int order, void* userData);

    // Sorts by order (ascending, stable: equal orders keep registration order, though callers
    // may not rely on that), then calls every initialise function not yet run and flags it. The
    // count is read again after every call: entries registered during the walk run too, at the
    // end, unsorted.
    void ExecuteInitializations();

    // Calls every clean-up function from the last entry to the first. Initialised flags stay set,
    // so a later ExecuteInitializations runs nothing again.
    void ExecuteCleanup();

    // Forgets every entry (tests only).
    void Clear() { m_Count = 0; }

    int GetCount() const { return m_Count; }
    const OrderedCallback& GetEntry(int index) const { return m_Entries[index]; }

    OrderedCallback m_Entries[kMaxEntries];
    int m_Count;
};

// The table registrars append to: the process table, unless a test has swapped in its own.
RuntimeInitializeAndCleanupTable& GetRuntimeInitializeAndCleanupTable();

// Makes `table` the current one for the lifetime of the object and restores the previous one
// afterwards. For tests: run-time statics and registrars created inside the scope land in the
// private table, and the process table is left untouched. Main thread only.
class ScopedRuntimeInitializeAndCleanupTable
{
public:
    ScopedRuntimeInitializeAndCleanupTable();
    ~ScopedRuntimeInitializeAndCleanupTable();
    ScopedRuntimeInitializeAndCleanupTable(const ScopedRuntimeInitializeAndCleanupTable&) = delete;
    ScopedRuntimeInitializeAndCleanupTable& operator=(const ScopedRuntimeInitializeAndCleanupTable&) = delete;

    RuntimeInitializeAndCleanupTable& GetTable() { return m_Table; }

private:
    RuntimeInitializeAndCleanupTable m_Table;
    RuntimeInitializeAndCleanupTable* m_Previous;
};

// Usage, at namespace scope in a .cpp:
//     static RegisterRuntimeInitializeAndCleanup s_MyModuleRegistration(InitMyModule, CleanupMyModule);
class RegisterRuntimeInitializeAndCleanup
{
public:
    RegisterRuntimeInitializeAndCleanup(RuntimeInitializeAndCleanupFunc initialize,
                                        RuntimeInitializeAndCleanupFunc cleanup,
                                        int order = 0, void* userData = nullptr)
    {
        Register(initialize, cleanup, order, userData);
    }

    // Appends to the current table (see GetRuntimeInitializeAndCleanupTable).
    static void Register(RuntimeInitializeAndCleanupFunc initialize, RuntimeInitializeAndCleanupFunc cleanup,
                         int order = 0, void* userData = nullptr);

    // Walk the current table; see RuntimeInitializeAndCleanupTable.
    static void ExecuteInitializations();
    static void ExecuteCleanup();
};

// Run-time initialisation and clean-up of the current table (called from RuntimeInitialize and
// RuntimeCleanup on the main thread).
void ExecuteInitializations();
void ExecuteCleanup();

// How a RuntimeStatic creates its object.
enum RuntimeStaticInitScheme : int
{
    kRuntimeStaticCreateAtOnce = 0,              // at static construction (memory manager fallback mode)
    kRuntimeStaticCreateOnRuntimeInitialize = 1, // during ExecuteInitializations
    kRuntimeStaticCreateOnDemand = 2,            // by the owner's accessor (EnsureInitialized)
};

// Fields of RuntimeStatic that do not depend on T.
class RuntimeStaticBase
{
public:
    static constexpr int kMaxNameLength = 31;

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabelIdentifier GetLabel() const { return m_Label; }
    size_t GetAlignment() const { return m_Alignment; }

protected:
    RuntimeStaticBase(MemLabelIdentifier label, size_t alignment)
        : m_Label(label), m_Alignment(alignment)
    {
        m_AreaName[0] = 0;
        m_ObjectName[0] = 0;
    }

    // Null becomes empty; longer names are cut to 31 characters.
    void StoreNames(const char* areaName, const char* objectName);

    MemLabelIdentifier m_Label;
    size_t m_Alignment;
    char m_AreaName[kMaxNameLength + 1];
    char m_ObjectName[kMaxNameLength + 1];
};

// A module-level singleton that registers itself with the registry and creates its object with
// a memory label. Declared at namespace scope; the object is destroyed by ExecuteCleanup (never
// by the RuntimeStatic's own destructor, which runs at process exit after the memory manager
// may have stopped).
//
// Threading: created and destroyed on the main thread (static construction, run-time
// initialisation and clean-up). Scheme 2 objects are created by the first accessor call, which
// must not race with another first call.
template<typename T>
class RuntimeStatic : public RuntimeStaticBase
{
public:
    explicit RuntimeStatic(MemLabelIdentifier label, size_t alignment = kDefaultMemoryAlignment,
                           const char* areaName = nullptr, const char* objectName = nullptr,
                           RuntimeStaticInitScheme scheme = kRuntimeStaticCreateOnRuntimeInitialize,
                           int order = 0)
        : RuntimeStaticBase(label, alignment > alignof(T) ? alignment : alignof(T)), m_Pointer(nullptr)
    {
        Setup(areaName, objectName, scheme, order);
    }

    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    void Setup(const char* areaName, const char* objectName, RuntimeStaticInitScheme scheme, int order)
    {
        StoreNames(areaName, objectName);
        if (scheme == kRuntimeStaticCreateAtOnce)
            Initialize();
        RegisterRuntimeInitializeAndCleanup::Register(
            scheme == kRuntimeStaticCreateOnRuntimeInitialize ? &StaticInitialize : nullptr,
            &StaticDestroy, order, this);
    }

    void Initialize()
    {
        void* memory = operator new(sizeof(T), m_Label, (int)m_Alignment, __FILE__, __LINE__);
        m_Pointer = ::new (memory) T();
    }

    void Destroy()
    {
        if (m_Pointer == nullptr)
            return;
        m_Pointer->~T();
        free_alloc_internal(m_Pointer, m_Label);
        m_Pointer = nullptr;
    }

    static void StaticInitialize(void* self)
    {
        RuntimeStatic* rs = static_cast<RuntimeStatic*>(self);
        if (rs->m_Pointer == nullptr)
            rs->Initialize();
    }

    static void StaticDestroy(void* self) { static_cast<RuntimeStatic*>(self)->Destroy(); }

    // Creates the object when it does not exist yet (the accessor of scheme 2 owners).
    T& EnsureInitialized()
    {
        if (m_Pointer == nullptr)
            Initialize();
        return *m_Pointer;
    }

    bool IsInitialized() const { return m_Pointer != nullptr; }
    T* GetPointer() const { return m_Pointer; }
    T& operator*() const { return *m_Pointer; }
    T* operator->() const { return m_Pointer; }

private:
    T* m_Pointer;
};
