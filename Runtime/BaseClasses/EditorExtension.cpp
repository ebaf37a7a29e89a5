/*
 * Supplies the out-of-line constructor, which only forwards to the base, the destructor and the
 * class registration.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/Serialize/TransferFunctions.h"

EditorExtension::EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

EditorExtension::~EditorExtension() = default;

IMPLEMENT_CLASS(EditorExtension)
