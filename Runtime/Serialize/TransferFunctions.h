#pragma once

// Everything a class's Transfer and its callers use: the streamed reader and writer, the
// reference-remapping pass, the traits of basic types, strings, containers and references, the
// cached readers and writers with their block providers, and the redirect macros.
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/BlockMemoryCacheWriterSink.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/ConstantStringTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferRedirects.h"
