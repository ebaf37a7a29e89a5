/*
 * Copies one object's state into another by serializing the source into memory blocks and reading
 * those blocks back into the clone; a separate pass then remaps the clone's references. Both steps
 * are published as one table of two function pointers, which a static registration installs at
 * runtime initialisation and removes at clean-up.
 */
#include "Runtime/Serialize/CloneStateTransfer.h"

#include "Runtime/GameCode/BlockMemoryCacheWriter.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
const CloneStateTransfer kStreamedCloneStateTransfer = {&CopyCloneState, &RemapCloneReferences};

void InstallAtRuntimeInitialize(void*)
{
    InstallCloneStateTransfer();
}

void UninstallAtRuntimeCleanup(void*)
{
    UninstallCloneStateTransfer();
}

RegisterRuntimeInitializeAndCleanup s_CloneStateTransferRegistration(&InstallAtRuntimeInitialize, &UninstallAtRuntimeCleanup);
}

void CopyCloneState(Object& source, Object& clone, BlockMemoryCacheWriter& writer)
{
    BlockMemoryCacheWriterSink sink(writer);
    StreamedBinaryWrite<false> write;
    CachedWriter& output = write.Init(kSerializeInMemoryCopy, BuildTargetSelection::NoTarget());
    output.InitWrite(sink);
    source.VirtualRedirectTransfer(write);
    // Must come before the read below: completing hands the final length to the sink, and the read
    // takes its range from the writer's file length.
    output.CompleteWriting();

    MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.GetFileLength(), writer.GetCacheSize());
    StreamedBinaryRead<false> read;
    CachedReader& input = read.Init(kSerializeInMemoryCopy | kReadClonedState, clone.GetMemoryLabel());
    input.InitRead(blocks, 0, writer.GetFileLength());
    clone.VirtualRedirectTransfer(read);
    input.End();
}

void RemapCloneReferences(Object& clone, RemapFunctorTempRemapTable& remap)
{
    GenerateIDFunctorAdapter<RemapFunctorTempRemapTable> functor(remap);
    RemapPPtrTransfer transfer(kSerializeInMemoryCopy, true);
    transfer.SetGenerateIDFunctor(&functor);
    clone.VirtualRedirectTransfer(transfer);
}

void InstallCloneStateTransfer()
{
    SetCloneStateTransfer(&kStreamedCloneStateTransfer);
}

void UninstallCloneStateTransfer()
{
    // Clears the slot only while it still holds this table, so a different table set in the
    // meantime stays installed.
    if (GetCloneStateTransfer() == &kStreamedCloneStateTransfer)
        SetCloneStateTransfer(nullptr);
}
