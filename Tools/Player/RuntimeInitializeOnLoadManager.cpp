/*
 * Registers the stored manager with the object system, beside a constructor and destructor that
 * add no work of their own.
 */
#include "Tools/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Serialize/TransferFunctions.h"

// All eight lists start empty; Transfer fills them on a read.
RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

IMPLEMENT_CLASS(RuntimeInitializeOnLoadManager)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)
