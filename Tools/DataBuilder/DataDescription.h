#pragma once

#include <string>
#include <vector>

// What the data builder makes, read from the JSON descriptions in the content folder:
//
//   build.json            {"fixedDeltaTime": 0.02, "scenes": ["Scenes/Start.json", ...]}
//   Scenes/<name>.json    {"path": "Assets/Scenes/Start.derud",
//                          "gameObjects": [{"name": "Stage", "position": [0, 0, 0],
//                                           "children": [...]}, ...]}
//
// Scene i of the list becomes "level<i>" with its "sharedassets<i>.assets"; the scene paths go
// into the build settings in list order. Managers not named here take their class defaults.
struct GameObjectDescription
{
    std::string name;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::vector<GameObjectDescription> children;
};

struct SceneDescription
{
    std::string path;
    std::vector<GameObjectDescription> roots;
};

struct DataDescription
{
    // The folder the description was read from (its shaders and other sources live there).
    std::string contentFolder;
    float fixedDeltaTime = 0.02f;
    std::vector<SceneDescription> scenes;
};

// Reads build.json and the scene files it lists. False with a message naming the file and
// what is wrong in it (missing file, malformed JSON, a field of the wrong type).
bool LoadDataDescription(const std::string& contentFolder, DataDescription& out, std::string& error);
// The same from JSON text already in memory (a scene's text; `source` names it in messages).
bool ParseSceneDescription(const std::string& json, const std::string& source, SceneDescription& out, std::string& error);
