#pragma once

#include <string>
#include <vector>

#include "Tools/DataBuilder/FileContents.h"
#include "Tools/DataBuilder/MadeObjects.h"
#include "Tools/DataBuilder/ScriptedContent.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

// The built-in resources file ("derud default resources") is put together from a table of
// entries, each making its objects and placing them at their rows of the engine's built-in table
// (BuiltinResourceManager::GetTableFileID); what the player gains as a built-in resource (a skin,
// a texture) is one more entry of kBuiltinResourceEntries, never another writer of the file.
//
// Entries run in the table's order, inside the build's parse of the built shaders (a material
// takes its saved properties from its parsed shader). Main thread.

class MonoScript;
class RezuZarozuzer;

struct BuiltinResourceContext
{
    const std::vector<BuiltShader>& shaders;
    MadeObjects& made;
    FileContents& file;
    const ScriptedContent* scripted; // the builder scripts' content, or null

    // A new object of the entry's: destroyed with the build, written at the table's row for
    // its class and name.
    void AddMade(Object& object, int classID, const char* name);
};

struct BuiltinResourceEntry
{
    const char* what;  // names the entry in a build's error: "the built-in font"
    // False (with `error` saying why) stops the build.
    bool (*add)(BuiltinResourceContext& context, std::string& error);
};

extern const BuiltinResourceEntry kBuiltinResourceEntries[];
extern const size_t kBuiltinResourceEntryCount;

// The file's contents from every entry; false with the entry named in `error` when one fails or
// when the contents fail CheckBuiltinResourceIDs.
bool CollectBuiltinResources(const std::vector<BuiltShader>& shaders, MadeObjects& made, FileContents& file,
                             const ScriptedContent* scripted, std::string& error);
// Every object at a file id of its own above 0: an object whose class and name have no row of the
// engine's table (file id -1) could never be found by the player, and two at one id would leave
// one of them unreadable. False with the first such object named.
bool CheckBuiltinResourceIDs(const FileContents& file, std::string& error);

// The entries: the shaders, meshes and sprites' material in BuiltinResources.cpp, the font in
// BuiltinFont.cpp, the splash screen's and the notices' images in SplashImages.cpp.
bool AddBuiltinShaders(BuiltinResourceContext& context, std::string& error);
bool AddBuiltinMeshes(BuiltinResourceContext& context, std::string& error);
bool AddSpritesDefaultMaterial(BuiltinResourceContext& context, std::string& error);
bool AddBuiltinFont(BuiltinResourceContext& context, std::string& error);
bool AddSplashImages(BuiltinResourceContext& context, std::string& error);
// The player's notices: "EscToExit_back.png", "EscToExit_text.png" and "WarningSign.psd".
bool AddNoticeImages(BuiltinResourceContext& context, std::string& error);
// "Soft.psd", the texture spot lights without a cookie of their own take.
bool AddDefaultSpotCookie(BuiltinResourceContext& context, std::string& error);
// The builder scripts' built-in resources (ContentBuild.AddBuiltinResource) at their rows; a
// script object's script asset at the row of its class name. The objects belong to the object
// model, not to the build.
bool AddScriptedBuiltinResources(BuiltinResourceContext& context, std::string& error);

// The script asset a script object the builder scripts made is saved with: its own, or for a
// scriptable object made by type (which knows only its class) the class's run-time script, which
// it then keeps (its instance and field values stay). Null for an object without a script class.
MonoScript* ScriptAssetOf(RezuZarozuzer& behaviour);
// The script assets of the engine's table ("DeveloperConsole", "UserAuthorizationDialog",
// "GUISkin", classes of the engine's assembly by those names) that the builder scripts' objects
// did not already bring.
bool AddBuiltinScripts(BuiltinResourceContext& context, std::string& error);
