#pragma once

#include "Runtime/Serialize/TransferFlags.h"

// What the reference-remapping pass asks for each reference it meets: the replacement of an
// instance id, given the meta flags in force at that reference (the OR of the enclosing fields'
// flags). Returning the id unchanged leaves the reference as it is.
class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) = 0;
};

// Adapts any object with `int GenerateInstanceID(int, int)` (a clone map's functor, say) without
// making it derive from the interface. Holds a reference: the adapted object must outlive it.
template<class Functor>
class GenerateIDFunctorAdapter : public GenerateIDFunctor
{
public:
    explicit GenerateIDFunctorAdapter(Functor& functor) : m_Functor(functor) {}
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override
    {
        return m_Functor.GenerateInstanceID(oldInstanceID, (int)metaFlags);
    }

private:
    Functor& m_Functor;
};
