#pragma once

// The transfer functions that walk a class's field list (Object's virtual transfer redirects
// take them by reference). Declared here so that the object model compiles before the
// serialization layer defines them; that layer must define them with exactly these template
// parameters.
template<bool kSwap>
class StreamedBinaryWrite;
template<bool kSwap>
class StreamedBinaryRead;
class RemapPPtrTransfer;
class ProxyTransfer;
class SafeBinaryRead;

// How references name objects inside one serialized file (file index local to the file, 64-bit
// local identifier); defined by the serialization layer.
struct LocalSerializedObjectIdentifier;
