/*
 * Keeps the start-up callback table and the class registry, and answers questions about class ids
 * and inheritance from them. List entries link themselves at static construction,
 * RegisterAllClasses runs them in id order, and Object::InitializeAllClasses calls the recorded
 * registerClass functions and then computes the is-derived-from matrix.
 * BaseObjectManager::StaticInitialize has to come before that last step, which does nothing
 * without the record map. Records link to their base by pointer into the map, while
 * IsDerivedFromClassID reads only the matrix and so answers false until it is built.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ClassRegistrationTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Orders names by their characters. The default order of const char* keys compares addresses, so
// an equal name stored elsewhere would not be found.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

typedef std::map<int, Object::RTTI, std::less<int>, stl_allocator<std::pair<const int, Object::RTTI>, kMemPermanent>> RTTIMap;
typedef std::map<const char*, int, CStringLess, stl_allocator<std::pair<const char* const, int>, kMemPermanent>> StringToClassIDMap;
typedef std::vector<RegisterClassCallbackStruct, stl_allocator<RegisterClassCallbackStruct, kMemPermanent>> RegisterClassCallbacks;
typedef dynamic_array<uint32_t> BitSet;

// Created by BaseObjectManager::StaticInitialize (label BaseObject), freed by StaticDestroy.
RTTIMap* gRTTI = nullptr;
// The records of ids below Object::kMaxClassID by id (null where none is registered): every
// object produced looks its class up, and a walk down the map costs more than the rest of the
// lookup. Entries point into gRTTI, whose nodes stay put until it is destroyed.
Object::RTTI* gRTTIByClassID[Object::kMaxClassID] = {};
// The keys are the name pointers given to Object::RegisterClass, not copies, so those strings must
// outlive the map.
StringToClassIDMap* gStringToClassID = nullptr;
BitSet* gRegisteredClassIDs = nullptr;
// A row per derived class and a column per base class. Object::ms_IsDerivedFromBitMap points into
// this storage and must be set again after a resize.
BitSet* gIsDerivedFromBitMap = nullptr;
// Created on first use by RegisterInitializeClassCallback, freed by CleanupAllClasses.
RegisterClassCallbacks* gRegisterClassCallbacks = nullptr;

// The build's registration list, linked at static construction.
const ClassRegistrationListEntry* gClassRegistrationList = nullptr;

// Bits are packed 32 to a word, lowest first: index 37 is word 37 >> 5 = 1 and bit 37 & 31 = 5.
// The index is not checked, so ResizeBits has to come first.
void SetBit(BitSet& bits, size_t index, bool value)
{
    uint32_t mask = 1u << (index & 31);
    if (value)
        bits[index >> 5] |= mask;
    else
        bits[index >> 5] &= ~mask;
}

bool TestBit(const BitSet& bits, size_t index)
{
    return (bits[index >> 5] >> (index & 31)) & 1u;
}

void ResizeBits(BitSet& bits, size_t count)
{
    bits.resize_initialized((count + 31) / 32, 0u);
}

void RuntimeInitializeBaseObjectManager(void*)
{
    BaseObjectManager::StaticInitialize();
}

void RuntimeCleanupBaseObjectManager(void*)
{
    BaseObjectManager::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_BaseObjectManagerRegistration(RuntimeInitializeBaseObjectManager,
                                                                    RuntimeCleanupBaseObjectManager);
}

int Object::ms_MaxClassID = 0;
const uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

// --- start-up callbacks ----------------------------------------------------------------------

void RegisterInitializeClassCallback(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                                     ClassCallback postInitializeClass, ClassCallback cleanupClass)
{
    // The bit matrix has kMaxClassID columns: an id beyond it would alias another class's bits.
    if (classID < 0 || classID >= Object::kMaxClassID)
    {
        ErrorString(Format("ClassID: %d is out of range. ClassID's have to be below %d", classID, Object::kMaxClassID));
        return;
    }
    if (gRegisterClassCallbacks == nullptr)
        gRegisterClassCallbacks = DERUD_NEW(RegisterClassCallbacks, kMemPermanent)();
    // The id is the index, so the table grows to the highest id recorded and the ids skipped over
    // get entries with four null functions.
    if ((int)gRegisterClassCallbacks->size() < classID + 1)
        gRegisterClassCallbacks->resize(classID + 1);

    RegisterClassCallbackStruct& entry = (*gRegisterClassCallbacks)[classID];
    if (entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.postInitializeClass != nullptr ||
        entry.cleanupClass != nullptr)
    {
        char buffer[512];
        snprintf(buffer, sizeof(buffer), "ClassID: %d is already registered. ClassID's have to be unique", classID);
        ErrorString(buffer);
    }
    entry.registerClass = registerClass;
    entry.initializeClass = initializeClass;
    entry.postInitializeClass = postInitializeClass;
    entry.cleanupClass = cleanupClass;
}

// An id inside the table that nobody registered gives an entry of four null functions, not null.
// With 5 as the highest id recorded, an unused 3 returns such an entry and 6 returns null. A later
// registration can grow the table and move its entries, so the pointer must not be kept across
// one.
const RegisterClassCallbackStruct* GetRegisterClassCallbacks(int classID)
{
    if (gRegisterClassCallbacks == nullptr || classID < 0 || classID >= (int)gRegisterClassCallbacks->size())
        return nullptr;
    return &(*gRegisterClassCallbacks)[classID];
}

ClassRegistrationListEntry::ClassRegistrationListEntry(ClassIDType classID, ClassCallback registration)
    : m_ClassID(classID), m_Registration(registration), m_Next(gClassRegistrationList)
{
    gClassRegistrationList = this;
}

void RegisterAllClasses()
{
    std::vector<const ClassRegistrationListEntry*> entries;
    for (const ClassRegistrationListEntry* entry = gClassRegistrationList; entry != nullptr; entry = entry->GetNext())
        entries.push_back(entry);
    // The list runs newest first; two registrations of one id go in the order they were made,
    // so the later one is reported and wins.
    std::reverse(entries.begin(), entries.end());
    // Sorting makes the call order independent of the order in which source files are constructed.
    // Entries made as 5 (A), 3 (B), 5 (C) are listed C, B, A, reversed to A, B, C and sorted to B,
    // A, C; an unstable sort could swap A and C.
    std::stable_sort(entries.begin(), entries.end(), [](const ClassRegistrationListEntry* a, const ClassRegistrationListEntry* b) {
        return a->GetClassID() < b->GetClassID();
    });
    for (const ClassRegistrationListEntry* entry : entries)
        entry->GetRegistration()();
}

std::vector<std::pair<int, RegisterClassCallbackStruct>> TakeRegisterClassCallbacks()
{
    std::vector<std::pair<int, RegisterClassCallbackStruct>> taken;
    if (gRegisterClassCallbacks == nullptr)
        return taken;
    for (size_t id = 0; id < gRegisterClassCallbacks->size(); ++id)
    {
        RegisterClassCallbackStruct& entry = (*gRegisterClassCallbacks)[id];
        if (entry.registerClass == nullptr && entry.initializeClass == nullptr && entry.postInitializeClass == nullptr &&
            entry.cleanupClass == nullptr)
            continue;
        taken.emplace_back((int)id, entry);
        // The slot is emptied but the table keeps its size, so registering this id again finds no
        // function and reports nothing.
        entry = RegisterClassCallbackStruct();
    }
    return taken;
}

// The ids are not checked here, so they must lie in 0 .. Object::kMaxClassID - 1, as those from
// TakeRegisterClassCallbacks do. The table is created again if CleanupAllClasses freed it in
// between.
void PutBackRegisterClassCallbacks(const std::vector<std::pair<int, RegisterClassCallbackStruct>>& entries)
{
    for (const auto& [id, entry] : entries)
    {
        if (gRegisterClassCallbacks == nullptr)
            gRegisterClassCallbacks = DERUD_NEW(RegisterClassCallbacks, kMemPermanent)();
        if ((int)gRegisterClassCallbacks->size() < id + 1)
            gRegisterClassCallbacks->resize(id + 1);
        (*gRegisterClassCallbacks)[id] = entry;
    }
}

int GetBuildClassRegistrationCount()
{
    int count = 0;
    for (const ClassRegistrationListEntry* entry = gClassRegistrationList; entry != nullptr; entry = entry->GetNext())
        ++count;
    return count;
}

// --- registry containers ---------------------------------------------------------------------

void BaseObjectManager::StaticInitialize()
{
    if (gRTTI != nullptr)
        return;
    gRTTI = DERUD_NEW(RTTIMap, kMemBaseObject)();
    gStringToClassID = DERUD_NEW(StringToClassIDMap, kMemBaseObject)();
    gRegisteredClassIDs = DERUD_NEW(BitSet, kMemBaseObject)(kMemBaseObject);
    gIsDerivedFromBitMap = DERUD_NEW(BitSet, kMemBaseObject)(kMemBaseObject);
    Object::StaticInitialize();
}

// Object::StaticDestroy goes first, while the class records can still be looked up. The id array
// and Object's matrix pointer refer to memory the containers own, so they are reset along with
// them.
void BaseObjectManager::StaticDestroy()
{
    Object::StaticDestroy();
    DERUD_DELETE(gRTTI, kMemBaseObject);
    std::fill(std::begin(gRTTIByClassID), std::end(gRTTIByClassID), nullptr);
    DERUD_DELETE(gStringToClassID, kMemBaseObject);
    DERUD_DELETE(gRegisteredClassIDs, kMemBaseObject);
    DERUD_DELETE(gIsDerivedFromBitMap, kMemBaseObject);
    gRTTI = nullptr;
    gStringToClassID = nullptr;
    gRegisteredClassIDs = nullptr;
    gIsDerivedFromBitMap = nullptr;
    Object::ms_IsDerivedFromBitMap = nullptr;
    Object::ms_MaxClassID = 0;
}

bool BaseObjectManager::IsInitialized()
{
    return gRTTI != nullptr;
}

// --- Object's registry operations ------------------------------------------------------------

void Object::RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size,
                           FactoryFunction* factory, bool isAbstract, bool registrationFlag)
{
    if (gRTTI == nullptr)
    {
        ErrorString("Classes can only be registered after BaseObjectManager::StaticInitialize");
        return;
    }
    // The first registration of an id stays: a repeated call changes nothing, not even the name
    // map.
    if (gRTTI->find(classID) != gRTTI->end())
        return;

    // The base has to be registered first. A missing one is not reported: the record gets a null
    // base, and registering the base later does not link it. Inserting the new record leaves this
    // iterator valid, as std::map nodes do not move.
    RTTIMap::iterator base = gRTTI->find(baseClassID);
    RTTI& record = (*gRTTI)[classID];
    record.base = base != gRTTI->end() ? &base->second : nullptr;
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    record.registrationFlag = registrationFlag;
    record.isDeprecated = false;
    (*gStringToClassID)[name] = classID;
    if (classID >= 0 && classID < kMaxClassID)
        gRTTIByClassID[classID] = &record;
}

// Records the root class. No record is expected under CLASS_Undefined, so its base is null and
// walks up the base links end here.
void Object::RegisterClass()
{
    if (ClassIDToRTTI(CLASS_Object) == nullptr)
        RegisterClass(CLASS_Object, CLASS_Undefined, "Object", (int)sizeof(Object), nullptr, true, false);
}

void Object::InitializeAllClasses()
{
    if (gRegisterClassCallbacks == nullptr || gRTTI == nullptr)
        return;
    // The table is read again after each call: a register function may add entries.
    for (size_t i = 0; i < gRegisterClassCallbacks->size(); ++i)
    {
        ClassCallback registerClass = (*gRegisterClassCallbacks)[i].registerClass;
        if (registerClass != nullptr)
            registerClass();
    }

    ms_MaxClassID = kMaxClassID;
    ResizeBits(*gIsDerivedFromBitMap, (size_t)kMaxClassID * kMaxClassID);
    ResizeBits(*gRegisteredClassIDs, kMaxClassID);
    // Both set and clear bits are written for each pair, so a second run leaves nothing stale from
    // the first.
    for (int i = 0; i < kMaxClassID; ++i)
    {
        RTTIMap::iterator derived = gRTTI->find(i);
        bool registered = derived != gRTTI->end();
        SetBit(*gRegisteredClassIDs, i, registered);
        for (int j = 0; j < kMaxClassID; ++j)
        {
            bool isDerived = false;
            if (registered)
            {
                RTTIMap::iterator base = gRTTI->find(j);
                if (base != gRTTI->end())
                {
                    // The walk starts at the class itself and compares record addresses, so a
                    // class counts as derived from itself. If C has base B and B has base A, row C
                    // gets the bits of C, B and A, and row B those of B and A.
                    for (const RTTI* walk = &derived->second; walk != nullptr; walk = walk->base)
                    {
                        if (walk == &base->second)
                        {
                            isDerived = true;
                            break;
                        }
                    }
                }
            }
            SetBit(*gIsDerivedFromBitMap, (size_t)i * kMaxClassID + j, isDerived);
        }
    }
    // Taken after the resize, which may move the storage. Classes registered later are missing
    // from the matrix until this method runs again.
    ms_IsDerivedFromBitMap = gIsDerivedFromBitMap->data();
}

// Calls go in ascending id. The table is looked up again at each step, so a callback may add
// entries: one at a higher id is still called in this pass, one at a lower id is not.
static void CallEveryClassCallback(ClassCallback RegisterClassCallbackStruct::*member)
{
    for (size_t i = 0; gRegisterClassCallbacks != nullptr && i < gRegisterClassCallbacks->size(); ++i)
    {
        ClassCallback callback = (*gRegisterClassCallbacks)[i].*member;
        if (callback != nullptr)
            callback();
    }
}

void Object::CallInitializeClass()
{
    CallEveryClassCallback(&RegisterClassCallbackStruct::initializeClass);
}

void Object::CallPostInitializeClass()
{
    CallEveryClassCallback(&RegisterClassCallbackStruct::postInitializeClass);
}

// The callbacks are read from the table, so they run before it is deleted.
void Object::CleanupAllClasses()
{
    CallEveryClassCallback(&RegisterClassCallbackStruct::cleanupClass);
    DERUD_DELETE(gRegisterClassCallbacks, kMemPermanent);
    gRegisterClassCallbacks = nullptr;
}

// A record keeps its address until StaticDestroy. Ids outside the array's range, negative ones
// included, are searched for in the map.
Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    if (gRTTI == nullptr)
        return nullptr;
    if (classID >= 0 && classID < kMaxClassID)
        return gRTTIByClassID[classID];
    RTTIMap::iterator found = gRTTI->find(classID);
    return found != gRTTI->end() ? &found->second : nullptr;
}

const char* Object::ClassIDToString(int classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti != nullptr ? rtti->className : "";
}

// Gives -1 for a null or unknown name and while the registry does not exist. The match is
// case-sensitive, and of two ids registered under one name the later is found.
int Object::StringToClassID(const char* name)
{
    if (gStringToClassID == nullptr || name == nullptr)
        return -1;
    StringToClassIDMap::iterator found = gStringToClassID->find(name);
    return found != gStringToClassID->end() ? found->second : -1;
}

int Object::StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

// The result 0 covers both an unregistered id and a class without a base; ClassIDToRTTI tells them
// apart.
int Object::GetSuperClassID(int classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->base == nullptr)
        return 0;
    return rtti->base->classID;
}

void Object::MarkDeprecated(int classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti != nullptr)
        rtti->isDeprecated = true;
}

bool Object::IsDerivedFromClassID(int derivedClassID, int baseClassID)
{
    if (ms_IsDerivedFromBitMap == nullptr || derivedClassID < 0 || baseClassID < 0 || derivedClassID >= ms_MaxClassID ||
        baseClassID >= ms_MaxClassID)
        return false;
    // The same layout InitializeAllClasses writes. If ms_MaxClassID were 1000, derived 3 and base
    // 2 would give bit 3002, which is word 93, bit 26. Without the bounds check above, a base id
    // that is too large would read from the next row.
    size_t bit = (size_t)derivedClassID * ms_MaxClassID + baseClassID;
    return (ms_IsDerivedFromBitMap[bit >> 5] >> (bit & 31)) & 1u;
}

// Until InitializeAllClasses has run, ms_MaxClassID is 0 and each id falls through to the record
// lookup. After that, ids in range are answered from the bits set by that call.
bool Object::IsClassIDRegistered(int classID)
{
    if (gRegisteredClassIDs == nullptr || classID < 0 || classID >= ms_MaxClassID)
        return ClassIDToRTTI(classID) != nullptr;
    return TestBit(*gRegisteredClassIDs, classID);
}

// Appends in ascending id without clearing the output. The base class itself is included, unless
// it is abstract and those are left out. Nothing is found before InitializeAllClasses has built
// the matrix, even if records exist.
void Object::FindAllDerivedClasses(int baseClassID, dynamic_array<ClassIDType>& out, bool onlyNonAbstract)
{
    if (gRTTI == nullptr)
        return;
    for (RTTIMap::const_iterator it = gRTTI->begin(); it != gRTTI->end(); ++it)
    {
        if (!IsDerivedFromClassID(it->first, baseClassID))
            continue;
        if (onlyNonAbstract && it->second.isAbstract)
            continue;
        out.push_back((ClassIDType)it->first);
    }
}
