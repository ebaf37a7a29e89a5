#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"

// Start-up registration of engine classes.
//
// Each engine class has a RegisterClass_<Name> function (made by IMPLEMENT_CLASS, ObjectDefines.h)
// that only records the class's four start-up functions under its id. The build's list of those
// functions fills itself at static construction (one ClassRegistrationListEntry per class), and
// RegisterAllClasses calls them all; Object::InitializeAllClasses then builds the registry.
//
// Start-up and shut-down run on the main thread before other threads exist (or after they
// ended); the registry is read without locking in between.

typedef void (*ClassCallback)();

// The four optional start-up functions of one class id.
struct RegisterClassCallbackStruct
{
    ClassCallback registerClass = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

// Records the four functions under the class id (each may be null). An id whose entry already
// holds a function is reported ("ClassID: %d is already registered. ClassID's have to be
// unique") and overwritten. Ids outside 0 .. Object::kMaxClassID - 1 are refused with an error.
void RegisterInitializeClassCallback(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                                     ClassCallback postInitializeClass, ClassCallback cleanupClass);

// The entry for a class id, or null when the table does not exist or has no entry for it.
const RegisterClassCallbackStruct* GetRegisterClassCallbacks(int classID);

// One class of the build's registration list; constructed at static construction by
// IMPLEMENT_REGISTER_CLASS. Constant-initialised links, so order between files does not matter.
class ClassRegistrationListEntry
{
public:
    ClassRegistrationListEntry(ClassIDType classID, ClassCallback registration);

    ClassIDType GetClassID() const { return m_ClassID; }
    ClassCallback GetRegistration() const { return m_Registration; }
    const ClassRegistrationListEntry* GetNext() const { return m_Next; }

private:
    ClassIDType m_ClassID;
    ClassCallback m_Registration;
    const ClassRegistrationListEntry* m_Next;
};

// Calls every RegisterClass_<Name> of the build, in ascending class id.
void RegisterAllClasses();
// Number of classes in the build's registration list.
int GetBuildClassRegistrationCount();

// The registry's containers (class records, names, registered-id set, is-derived-from matrix)
// and the id map. StaticInitialize creates them (a second call while they exist does nothing);
// StaticDestroy frees them and sets every pointer to null. Registered with the run-time
// initialise-and-cleanup registry; tests call them directly (see ScopedObjectModel).
namespace BaseObjectManager
{
void StaticInitialize();
void StaticDestroy();
bool IsInitialized();
}
