#pragma once

#include "Runtime/Dynamics/Joint.h"

namespace Derud
{
// Holds its body to the connected body, or the world, in the relative pose of the joint's
// creation (class 138). It stores no anchors or axis: the anchor is the body origin and the
// connected anchor follows it at every frame computation.
class FixedJoint : public Joint
{
    REGISTER_DERIVED_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void Create() override;

protected:
    ~FixedJoint() override;
};

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferLeadingBodyOnly(transfer);
    TransferTrailing(transfer);
}
}
