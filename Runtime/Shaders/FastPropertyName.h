#pragma once

#include <cstddef>
#include <cstdint>

namespace DuvoraDod
{
// A shader property name interned to a 32-bit id. The two top bits tag the device's built-in
// parameters (01 vector, 10 matrix, 11 texture; the low 30 bits index the device's table); the
// rest are ordinary names numbered in order of first registration. -1 is "not initialised".
//
// Ids also arrive as plain integers from script code, so nothing here trusts an id to be one
// this registry handed out: every reader range-checks it.
//
// Thread: the registry has no lock; names are registered on the main thread (and at static
// construction, before the registry exists, where they are queued).
struct FastPropertyName
{
    enum : int32_t
    {
        kNotInitialized = -1,
    };
    static constexpr uint32_t kBuiltinMask = 0xC0000000u;
    static constexpr uint32_t kBuiltinVector = 0x40000000u;
    static constexpr uint32_t kBuiltinMatrix = 0x80000000u;
    static constexpr uint32_t kBuiltinTexEnv = 0xC0000000u;
    static constexpr uint32_t kIndexMask = 0x3FFFFFFFu;

    int32_t index = kNotInitialized;

    FastPropertyName() = default;
    explicit FastPropertyName(int32_t id) : index(id) {}

    // Gives this object the id of `name`, registering the name when new. Before the registry
    // exists the object and the text are queued (the text must outlive start-up) and the id
    // stays -1 until then.
    void Init(const char* name);
    // Init for an object of static storage that a module keeps for the whole process: its id is
    // the one of `name` in whichever registry is running. It is given at every start of the
    // registry (queued until the first), in the order of these calls, and is -1 after a
    // shut-down. A plain Init would keep an id of the registry that was running then, which
    // after a restart stands for whatever name the new one registered under it. `name` must
    // live as long as the process.
    void InitPersistent(const char* name);
    // Sets the id of the registered name whose 28-bit hash equals `hash`, or -1.
    void InitBy28BitHash(uint32_t hash);
    // The name text, or "<noninit>" for -1 and for ids no table holds.
    const char* GetName() const;

    bool IsValid() const { return index != kNotInitialized; }
    bool IsBuiltin() const { return index != kNotInitialized && ((uint32_t)index & kBuiltinMask) != 0; }
    bool IsBuiltinVector() const { return index != kNotInitialized && ((uint32_t)index & kBuiltinMask) == kBuiltinVector; }
    bool IsBuiltinMatrix() const { return index != kNotInitialized && ((uint32_t)index & kBuiltinMask) == kBuiltinMatrix; }
    bool IsBuiltinTexEnv() const { return index != kNotInitialized && ((uint32_t)index & kBuiltinMask) == kBuiltinTexEnv; }
    int BuiltinIndex() const { return (int)((uint32_t)index & kIndexMask); }

    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
    bool operator<(const FastPropertyName& o) const { return index < o.index; }
};

// A name declared at namespace scope for the whole process, initialised with InitPersistent.
// Not copyable: a copy would not be given the ids of later starts (copy its id instead).
struct PersistentFastPropertyName : FastPropertyName
{
    explicit PersistentFastPropertyName(const char* name) { InitPersistent(name); }
    PersistentFastPropertyName(const PersistentFastPropertyName&) = delete;
    PersistentFastPropertyName& operator=(const PersistentFastPropertyName&) = delete;
};

// Byte-wise comparison of two texts; the order of the registry's map.
struct CStringCompare
{
    bool operator()(const char* a, const char* b) const;
};

// The id of `name`, registering it when new. The registry must exist.
int32_t GetFastPropertyIndexByName(const char* name);
// CRC-32 of the name's bytes with the top four bits cleared (callers keep flags there).
uint32_t GenerateFastPropertyName28BitHash(const char* name);

// How the registry learns which names are the device's built-in parameters: the graphics
// device's tables unless a test or tool installs others.
// Each lookup returns true and the index when the name (or one of its synonyms) is in its
// table; each name getter returns the table's canonical text for an index, or null when the
// index lies outside the table.
struct BuiltinParamNameTables
{
    void (*initialize)() = nullptr;
    void (*cleanup)() = nullptr;
    bool (*isVector)(const char* name, int* index) = nullptr;
    bool (*isMatrix)(const char* name, int* index) = nullptr;
    bool (*isTexEnv)(const char* name, int* index) = nullptr;
    const char* (*vectorName)(int index) = nullptr;
    const char* (*matrixName)(int index) = nullptr;
    const char* (*texEnvName)(int index) = nullptr;
    int vectorCount = 0;
    int matrixCount = 0;
    int texEnvCount = 0;
};
void SetBuiltinParamNameTables(const BuiltinParamNameTables& tables);
const BuiltinParamNameTables& GetBuiltinParamNameTables();

// True when `id` is a built-in id of the given kind whose index lies inside the device's table:
// the only ids that may index the device's built-in values.
bool IsValidBuiltinVector(FastPropertyName id);
bool IsValidBuiltinMatrix(FastPropertyName id);
bool IsValidBuiltinTexEnv(FastPropertyName id);
} // namespace DuvoraDod

namespace CommonPropertyNames
{
// Create and destroy the registry (run-time initialise and cleanup, order 0). StaticInitialize
// also registers every name queued before it and every persistent name; a second call does
// nothing.
void StaticInitialize(void* = nullptr);
void StaticCleanup(void* = nullptr);
bool IsInitialized();
// Number of names registered (ordinary and built-in) and the next ordinary id; for tests.
size_t GetRegisteredNameCount();
int32_t GetNextOrdinaryIndex();
} // namespace CommonPropertyNames
