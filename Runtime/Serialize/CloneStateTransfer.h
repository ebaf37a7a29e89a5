#pragma once

class BlockMemoryCacheWriter;
class Object;
class RemapFunctorTempRemapTable;

// Instantiation's state copy (the seam SetCloneStateTransfer of CloneObject.h), built on the
// streamed transfer functions:
//  - CopyCloneState: the source's StreamedBinaryWrite<false> (instruction flags 0x4000, no build
//    target) into the block writer from its beginning, then StreamedBinaryRead<false> of those
//    blocks into the clone (flags 0x10004000, containers under the clone's label);
//  - RemapCloneReferences: a RemapPPtrTransfer (flags 0x4000, references written back) over the
//    clone through the clone map, so references into the copied set point at the clones.
// Flag 0x4000 keeps the links between game objects and components, and the hierarchy links of
// transforms, out of the copy: instantiation builds those itself.
//
// InstallCloneStateTransfer runs at runtime initialisation (and may be called directly, by
// tests); UninstallCloneStateTransfer at clean-up. Main thread.
void CopyCloneState(Object& source, Object& clone, BlockMemoryCacheWriter& writer);
void RemapCloneReferences(Object& clone, RemapFunctorTempRemapTable& remap);
void InstallCloneStateTransfer();
void UninstallCloneStateTransfer();
