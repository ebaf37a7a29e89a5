// The built-in resources' table of entries collected into one file: every object at its row of
// the engine's built-in table, and the check that refuses an object at no row or at a taken id.
// In a child process (the run time is process-wide).
#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/Texture2D.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
int Fault(const std::string& what)
{
    std::fprintf(stderr, "fault: %s\n", what.c_str());
    return 1;
}

// What the checks found wrong, counted; the found names go to `names`.
int CheckCollected(const FileContents& file, std::set<std::string>& names)
{
    int faults = 0;
    for (const auto& [object, fileID] : file.objects)
    {
        names.insert(object->GetName());
        if (BuiltinResourceManager::GetTableFileID(object->GetClassID(), object->GetName()) != fileID)
            faults += Fault(std::string(object->GetName()) + " is not at its table row");
    }
    return faults;
}

int CheckRefusals(Object& cube, Object& text)
{
    int faults = 0;
    std::string error;
    const FileContents noRow{"no-row", {{&cube, -1}}, {}};
    if (CheckBuiltinResourceIDs(noRow, error) ||
        error != "no-row: 'DerudSplash-cube.png' (Texture2D) has no row of the engine's built-in table")
        faults += Fault("no row: " + error);
    const FileContents twice{"twice", {{&cube, 10403}, {&text, 10403}}, {}};
    if (CheckBuiltinResourceIDs(twice, error) ||
        error != "twice: 'DerudSplash-text.png' (Texture2D) and 'DerudSplash-cube.png' are both at file id 10403")
        faults += Fault("twice: " + error);
    return faults;
}

void CollectAndExit()
{
    BuilderEngineScope engine;
    MadeObjects made;
    FileContents file{BuiltinResourceManager::kResourcePath, {}, {}};
    std::string error;
    // No shaders: the entries that need one (the sprites' material, the font's) leave it out.
    if (!CollectBuiltinResources({}, made, file, nullptr, error))
    {
        std::fprintf(stderr, "collect: %s\n", error.c_str());
        std::_Exit(3);
    }
    std::set<std::string> names;
    int faults = CheckCollected(file, names);
    for (const char* expected : {"Cube.fbx", "Quad.fbx", "New-Sphere.fbx", "New-Capsule.fbx", "New-Cylinder.fbx", "New-Plane.fbx",
                                 "Sphere.fbx", "Capsule.fbx", "Cylinder.fbx", "Plane.fbx",
                                 "Arial.ttf", "DerudSplash-cube.png", "DerudSplash-text.png", "DerudSplashBack.png", "Soft.psd",
                                 "EscToExit_back.png", "EscToExit_text.png", "WarningSign.psd", "DeveloperConsole",
                                 "UserAuthorizationDialog", "GUISkin"})
        if (names.count(expected) == 0)
            faults += Fault(std::string(expected) + " is missing");
    Object* cube = nullptr;
    Object* text = nullptr;
    for (const auto& entry : file.objects)
    {
        if (std::string(entry.first->GetName()) == "DerudSplash-cube.png")
            cube = entry.first;
        if (std::string(entry.first->GetName()) == "DerudSplash-text.png")
            text = entry.first;
    }
    if (cube != nullptr && text != nullptr)
        faults += CheckRefusals(*cube, *text);
    // The default spot cookie: square, opaque white in the middle, nothing at its edges.
    for (const auto& entry : file.objects)
        if (Texture2D* soft = dynamic_pptr_cast<Texture2D>(entry.first); soft != nullptr && std::string(soft->GetName()) == "Soft.psd")
        {
            const int size = soft->GetDataWidth();
            if (size != soft->GetDataHeight() || size < 8)
                faults += Fault("Soft.psd is not square");
            else if (soft->GetPixel(0, size / 2, size / 2).a < 0.98f || soft->GetPixel(0, 0, size / 2).a > 0.01f ||
                     soft->GetPixel(0, 0, 0).a != 0.0f)
                faults += Fault("Soft.psd is not a soft disc");
        }
    std::fprintf(stderr, "built-in resource faults: %d\n", faults);
    std::_Exit(faults == 0 ? 0 : 4);
}

class BuiltinResourcesDeathTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
}

TEST_F(BuiltinResourcesDeathTest, EveryEntrysObjectsSitAtTheirTableRowsAndStrayIDsAreRefused)
{
    EXPECT_EXIT(CollectAndExit(), ::testing::ExitedWithCode(0), "built-in resource faults: 0");
}
