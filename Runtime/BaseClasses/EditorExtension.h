#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// The base of every serializable asset and component (class id 18). Adds nothing to Object;
// it exists so that assets and components share one root below Object.
class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object)
public:
    // No stored fields of its own: it keeps Object's empty redirects, and its subclasses' own
    // redirects reach this through Super.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~EditorExtension() override;
};

template<class TransferFunction>
void EditorExtension::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
