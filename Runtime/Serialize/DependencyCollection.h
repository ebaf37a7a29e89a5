#pragma once

#include <set>
#include <vector>

#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;

// Gathers the instance ids of everything an object depends on: the object itself and, through
// every reference whose meta flags hold kStrongPPtrMask (0x40), the objects it references, and
// theirs, transitively. References are resolved the way dereferencing does (which may load the
// object); ids that resolve to nothing are not listed. No reference is ever changed.
//
// Main thread (it may load objects).
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    // `required`: the meta flags a reference must hold to be followed (kNoTransferFlags follows
    // every reference).
    explicit IDCollectorFunctor(std::set<int>* ids, TransferMetaFlags required = kStrongPPtrMask)
        : m_IDs(ids), m_Required(required)
    {
    }

    // Lists a strong reference's object (once) and schedules its references; returns the id.
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override;
    // Visits the scheduled objects until none is left.
    void VisitPending();

private:
    std::set<int>* m_IDs;
    TransferMetaFlags m_Required;
    // Objects listed but not visited yet. Kept as a work list rather than by recursion, so that
    // long reference chains (deep hierarchies) cannot exhaust the stack.
    std::vector<int> m_Pending;
};

// Adds the object and everything it depends on to `ids`.
void CollectPPtrs(Object& object, std::set<int>& ids);
// Adds the object and everything it reaches through any reference, strong or not, to `ids`:
// what loading the object may end up reading (the data builder's scene preload lists).
void CollectAllReferences(Object& object, std::set<int>& ids);
