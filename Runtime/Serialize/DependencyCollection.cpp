/*
 * Walks the reference graph from one object with a work list. The remapping transfer calls
 * GenerateInstanceID for the references it meets, which lists and queues new ids, and VisitPending
 * runs that transfer over each queued object that still exists. The id set doubles as the visited
 * mark, so reference cycles end.
 */
#include "Runtime/Serialize/DependencyCollection.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

int IDCollectorFunctor::GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & m_Required) != m_Required || oldInstanceID == 0)
        return oldInstanceID;
    Object* object = PPtr<Object>(oldInstanceID);
    if (object == nullptr)
        return oldInstanceID;
    // An id the caller's set already held on entry is not queued either, so its references are not
    // followed from here.
    if (m_IDs->insert(oldInstanceID).second)
        m_Pending.push_back(oldInstanceID);
    return oldInstanceID;
}

void IDCollectorFunctor::VisitPending()
{
    while (!m_Pending.empty())
    {
        const int id = m_Pending.back();
        m_Pending.pop_back();
        // Looked up again rather than kept as a pointer: an object listed earlier may be gone by
        // the time it is visited.
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(transfer);
    }
}

namespace
{
void Collect(Object& object, std::set<int>& ids, TransferMetaFlags required)
{
    IDCollectorFunctor collector(&ids, required);
    // The root enters like any reference; these flags satisfy both masks passed to Collect.
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
    collector.VisitPending();
}
}

void CollectPPtrs(Object& object, std::set<int>& ids)
{
    Collect(object, ids, kStrongPPtrMask);
}

void CollectAllReferences(Object& object, std::set<int>& ids)
{
    Collect(object, ids, kNoTransferFlags);
}
