#pragma once

#include <map>
#include <set>

#include "Runtime/Containers/STLAllocator.h"

// Which engine component class requires, conflicts with, or may appear more than once beside
// which other class. The tables are static data of this build: filled once on the first query
// (main thread: the first query must not race with another) and freed at static clean-up.
//
// A requirement or conflict registered for a class is inherited by every class derived from it
// (expanded through the class registry at fill time), so the tables must be filled after the
// registry is built. Requirements and conflicts are one-directional.

typedef std::set<int, std::less<int>, stl_allocator<int, kMemResource>> ComponentClassIDSet;
typedef std::map<int, ComponentClassIDSet, std::less<int>, stl_allocator<std::pair<const int, ComponentClassIDSet>, kMemResource>> ComponentClassIDSetMap;

// The classes a component of classID needs on its game object, ascending; an unknown id gets an
// empty set (created on the spot, as the lookup of a std::map does).
const ComponentClassIDSet& FindRequiredComponentsForComponent(int classID);
// The classes a component of classID cannot be added beside, ascending.
const ComponentClassIDSet& FindConflictingComponents(int classID);
// True when several components of exactly classID may sit on one game object (bases are not
// consulted).
bool DoesComponentAllowMultipleInclusion(int classID);

namespace ComponentRequirements
{
void StaticInitialize();
void StaticDestroy();
// Empties and refills the tables from the current class registry (tests that register a
// different class set call it after building the registry).
void InitComponentRequirements();
}
