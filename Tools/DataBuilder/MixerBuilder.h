#pragma once

#include <string>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Utilities/DerudGUID.h"
#include "Tools/DataBuilder/DataDescription.h"

// Compiles a mixer description into the mixer's stored constant.
//
// Groups are numbered depth first from the root (index 0, parent -1), so parents come before
// their children. Slots: two per group (volume in dB, then pitch), then per effect its
// parameters in its definition's order, then its wet level when the description gives one.
// Every snapshot holds a value per slot: 0 dB and pitch 1 unless it names the group, an effect's
// parameters as the effect gives them (else the definition's defaults). Snapshot and exposed
// names are hashed by MixerNameHash (CRC-32). GUIDs come from the mixer's name and the group's
// path ("Main/Master/Music"), the snapshot's or the effect's place, so a build repeats byte for
// byte. The result passes CheckAudioMixerConstant.
//
// False with a message naming the mixer and what is wrong in it (a group, effect or snapshot
// that names nothing, a parameter the effect does not have). Any thread; pure.
bool CompileMixerConstant(const MixerDescription& description, audio::mixer::AudioMixerConstant& out, std::string& error);

// The GUID the builder gives the thing named `key`: four CRC-32s of the key, each after a
// different one-byte prefix (never all zero).
DerudGUID DerivedMixerGUID(const std::string& key);

// The group paths below the mixer's name in constant order ("Master", "Master/Music", ...).
std::vector<std::string> MixerGroupPaths(const MixerDescription& description);
