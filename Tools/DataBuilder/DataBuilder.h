#pragma once

#include <string>

#include "Tools/DataBuilder/DataDescription.h"

// Writes the player's data folder: "globalgamemanagers" (one object per global manager slot
// whose class is part of the build, at local file id slot + 1), "globalgamemanagers.assets"
// (the PreloadData at local file id 1), and for scene i "level<i>" (its game objects and
// transforms) with "sharedassets<i>.assets" (its PreloadData at 1). Every object is made by the
// engine itself and written through its own Transfer and SerializedFileWriter, so what the
// player reads is what the engine writes.
//
// The caller brings the engine up first (BuilderEngineScope) and keeps it up while building.
// Main thread.

// Ways to write a data folder wrongly on purpose, so the player's refusals can be tested on
// real files. The defaults write a correct folder.
struct DataBuildOptions
{
    // A slot whose object is replaced by one of another class (-1: none).
    int wrongClassSlot = -1;
    bool writeGlobalGameManagers = true;
    bool writePreloadData = true;
    // Extra game objects under one root of the first scene ("Crowd"), for start-up timing.
    int extraSceneObjects = 0;
    // A hierarchy in the first scene that a corrupt file could hold, for the player's repairs:
    // the first child of the first root with children lists that root among its own children
    // (a cycle of two), or the first root is also listed among the last root's children.
    enum class HierarchyFault
    {
        kNone,
        kChildListsItsParent,
        kRootListedUnderAnotherRoot,
    };
    HierarchyFault firstSceneHierarchyFault = HierarchyFault::kNone;
};

bool BuildDataFolder(const DataDescription& description, const std::string& outputFolder, const DataBuildOptions& options,
                     std::string& error);

// The same with what builder scripts made (null: none): their scene roots after the described
// ones, their resources in "resources.assets" and the resource manager, their script assets
// with the described ones, and the manager's assembly list from `scripted->assemblies`.
struct ScriptedContent;
bool BuildDataFolder(const DataDescription& description, const ScriptedContent* scripted, const std::string& outputFolder,
                     const DataBuildOptions& options, std::string& error);

// Builds into a temporary folder beside `outputFolder` and puts it in place only when the whole
// build succeeded: a failed build leaves the previous folder as it was and no temporary folder.
// The previous folder's "Managed" (the assemblies the build system compiled there) moves into
// the new one.
bool BuildDataFolderInPlace(const DataDescription& description, const ScriptedContent* scripted, const std::string& outputFolder,
                            const DataBuildOptions& options, std::string& error);

// The engine as far as the builder needs it: run time, classes and modules (no data loaded).
// One per process: the run-time start and clean-up are process-wide.
class BuilderEngineScope
{
public:
    BuilderEngineScope();
    ~BuilderEngineScope();
    BuilderEngineScope(const BuilderEngineScope&) = delete;
    BuilderEngineScope& operator=(const BuilderEngineScope&) = delete;
};
