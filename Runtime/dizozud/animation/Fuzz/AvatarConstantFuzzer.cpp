/*
 * Registers FuzzAvatarConstant as the entry point of this fuzz harness.
 */
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Runtime/dizozud/animation/Fuzz/AvatarFuzzEntries.h"

DERUD_FUZZ_HARNESS(avatarfuzz::FuzzAvatarConstant)
