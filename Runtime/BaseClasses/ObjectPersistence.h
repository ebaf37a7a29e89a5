#pragma once

#include "Runtime/BaseClasses/TransferFunctionsFwd.h"

class Object;

// What the object model asks of the persistent manager (the owner of positive instance ids and
// of their file bindings). The persistent manager installs its answers when it is created and
// removes them when it is destroyed; while none are installed, the object model behaves as if no
// file were loaded: positive ids not in the id map resolve to null and are not available.
//
// Installed and removed on the main thread before and after any other thread uses objects.
struct PersistentObjectCallbacks
{
    // Loads the object of a positive id from its file when needed; null when it has none.
    Object* (*readObject)(int instanceID);
    // Makes (without reading) the object of an id on the loading thread.
    Object* (*preallocateObjectThreaded)(int instanceID);
    // An object the loading thread is reading right now, or null.
    Object* (*getPartiallyLoadedObject)(int instanceID);
    // True when the id can be loaded from a file.
    bool (*isObjectAvailable)(int instanceID);
    // Forgets the id's file binding; destroyFromFile 1 also removes the object from its file's
    // records, 0 keeps the file entry so that the object can be loaded again.
    void (*makeObjectUnpersistent)(int instanceID, int destroyFromFile);
    void (*instanceIDToLocalSerializedObjectIdentifier)(int instanceID, LocalSerializedObjectIdentifier& out);
    void (*localSerializedObjectIdentifierToInstanceID)(const LocalSerializedObjectIdentifier& id, int& instanceID);
};

// Null removes them. Any member may be null (treated as "no file").
void SetPersistentObjectCallbacks(const PersistentObjectCallbacks* callbacks);
const PersistentObjectCallbacks* GetPersistentObjectCallbacks();

// Lookups that go to the persistent manager (forwarders; see the members above).
Object* ReadObjectFromPersistentManager(int instanceID);   // null for 0 or negative ids
Object* PreallocateObjectFromPersistentManager(int instanceID, bool threaded);
Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded);
bool IsObjectAvailable(int instanceID);
void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& out);
void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& instanceID);
