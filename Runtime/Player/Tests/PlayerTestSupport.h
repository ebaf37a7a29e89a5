#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerRender.h"

namespace playertest
{
// What the fixture's classes, slots and fakes did, in order, as short words.
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(const std::string& entry)
{
    Journal().push_back(entry);
}

// The notes of the probe time manager ("T") and delayed-call manager ("D" and the pass bits).
inline bool IsManagerNote(const std::string& entry)
{
    return entry == "T" || (entry.size() > 1 && entry[0] == 'D' && entry[1] >= '0' && entry[1] <= '9');
}

// Records every console line while alive and keeps them off the console.
using LogCapture = ScopedLogCapture;

// The start-up clock, moved by hand. Installed for the lifetime of the object.
class ManualClock
{
public:
    explicit ManualClock(double start = 100.0)
    {
        s_Now = start;
        SetTimeSinceStartupSource(&Read);
    }
    ~ManualClock() { SetTimeSinceStartupSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double seconds) { s_Now += seconds; }

private:
    static double Read() { return s_Now; }
    static inline double s_Now = 0.0;
};

// --- test classes, on ids the build leaves free ------------------------------------------------

constexpr ClassIDType CLASS_ProbeBehaviour = ClassIDType(316);
constexpr ClassIDType CLASS_ProbeTimeManager = ClassIDType(317);
constexpr ClassIDType CLASS_ProbeDelayedCallManager = ClassIDType(318);
constexpr ClassIDType CLASS_ProbeAsset = ClassIDType(319);
constexpr ClassIDType CLASS_ProbeGlobalManager = ClassIDType(321);

// A behaviour that joins the three update lists and notes "F", "U" and "L".
class ProbeBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(ProbeBehaviour, Behaviour)

public:
    ProbeBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Super(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }

    void Update() override { Note("U"); }
    void FixedUpdate() override { Note("F"); }
    void LateUpdate() override { Note("L"); }

    // Handles kPlayerQuit ("quit"), clearing the quit request when s_CancelQuit is set, the way a
    // script's Application.CancelQuit does.
    static inline bool s_CancelQuit = false;
    static void InitializeClass()
    {
        Derud::GameObject::RegisterMessageHandler(CLASS_ProbeBehaviour, kPlayerQuit, &OnPlayerQuit, 0);
    }
    static void OnPlayerQuit(void*, int, MessageData&)
    {
        Note("quit");
        if (s_CancelQuit)
            GetInputManager().SetShouldQuit(false);
    }

    std::string m_Tag;
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_UpdateNode, 0);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, 0);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, 0);
    }
    void RemoveFromManager() override
    {
        GetBehaviourManager().RemoveBehaviour(m_UpdateNode);
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedNode);
        GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
    }

protected:
    ~ProbeBehaviour() override
    {
        if (!m_Tag.empty())
            Note("~" + m_Tag);
    }

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};

// The time manager noting "T" for every frame-clock update.
class ProbeTimeManager : public TimeManager
{
    REGISTER_DERIVED_CLASS(ProbeTimeManager, TimeManager)

public:
    ProbeTimeManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    void Update() override
    {
        Note("T");
        Super::Update();
    }

protected:
    ~ProbeTimeManager() override = default;
};

// The delayed-call manager noting "D<pass bits>" for every pass.
class ProbeDelayedCallManager : public DelayedCallManager
{
    REGISTER_DERIVED_CLASS(ProbeDelayedCallManager, DelayedCallManager)

public:
    ProbeDelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    void Update(int passBits) override
    {
        Note("D" + std::to_string(passBits));
        Super::Update(passBits);
    }

protected:
    ~ProbeDelayedCallManager() override = default;
};

// A plain asset that notes its destruction ("~name").
class ProbeAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(ProbeAsset, NamedObject)

public:
    ProbeAsset(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    std::string m_Tag;

protected:
    ~ProbeAsset() override
    {
        if (!m_Tag.empty())
            Note("~" + m_Tag);
    }
};

// A global manager of no particular slot that notes its destruction ("~name").
class ProbeGlobalManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ProbeGlobalManager, GlobalGameManager)

public:
    ProbeGlobalManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    std::string m_Tag;

    // Called with the tag as each one goes (tests that act at that moment); null: nothing.
    static inline void (*s_OnDestroyed)(const std::string& tag) = nullptr;

protected:
    ~ProbeGlobalManager() override
    {
        if (!m_Tag.empty())
            Note("~" + m_Tag);
        if (s_OnDestroyed != nullptr)
            s_OnDestroyed(m_Tag);
    }
};

// The settings managers and the preload data are produced by the real classes once they are
// part of the build; until then a stand-in under the engine's id and name takes their place, so
// that the manager context and the class checks see what they will see with the real ones.
template<int ClassID>
class StandInGlobalManager : public GlobalGameManager
{
public:
    StandInGlobalManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)ClassID; }
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(StandInGlobalManager, label, 16)(label, mode);
    }

protected:
    ~StandInGlobalManager() override = default;
};

template<int ClassID>
class StandInAsset : public NamedObject
{
public:
    StandInAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ClassIDType GetClassIDVirtualInternal() const override { return (ClassIDType)ClassID; }
    static Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
    {
        return DERUD_NEW_ALIGNED(StandInAsset, label, 16)(label, mode);
    }

protected:
    ~StandInAsset() override = default;
};

inline const char* StandInName(int classID)
{
    switch (classID)
    {
        case CLASS_PlayerSettings: return "PlayerSettings";
        case CLASS_BuildSettings: return "BuildSettings";
        case CLASS_GraphicsSettings: return "GraphicsSettings";
        case CLASS_QualitySettings: return "QualitySettings";
        case CLASS_RuntimeInitializeOnLoadManager: return "RuntimeInitializeOnLoadManager";
        case CLASS_PreloadData: return "PreloadData";
        default: return "";
    }
}

template<int ClassID>
void RegisterStandIn()
{
    if (ClassID == CLASS_PreloadData)
        Object::RegisterClass((ClassIDType)ClassID, CLASS_NamedObject, StandInName(ClassID),
                              (int)sizeof(StandInAsset<ClassID>), &StandInAsset<ClassID>::Produce, false, false);
    else
        Object::RegisterClass((ClassIDType)ClassID, CLASS_GlobalGameManager, StandInName(ClassID),
                              (int)sizeof(StandInGlobalManager<ClassID>), &StandInGlobalManager<ClassID>::Produce, false, false);
}

template<int ClassID>
void RegisterStandInIfMissing()
{
    const RegisterClassCallbackStruct* entry = GetRegisterClassCallbacks(ClassID);
    if (entry == nullptr || entry->registerClass == nullptr)
        RegisterInitializeClassCallback(ClassID, &RegisterStandIn<ClassID>, nullptr, nullptr, nullptr);
}

inline void RegisterPlayerTestClasses()
{
    RegisterInitializeClassCallback(CLASS_ProbeBehaviour, &ProbeBehaviour::RegisterClass, &ProbeBehaviour::InitializeClass, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_ProbeTimeManager, &ProbeTimeManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_ProbeDelayedCallManager, &ProbeDelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_ProbeAsset, &ProbeAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_ProbeGlobalManager, &ProbeGlobalManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterStandInIfMissing<CLASS_PlayerSettings>();
    RegisterStandInIfMissing<CLASS_BuildSettings>();
    RegisterStandInIfMissing<CLASS_GraphicsSettings>();
    RegisterStandInIfMissing<CLASS_QualitySettings>();
    RegisterStandInIfMissing<CLASS_RuntimeInitializeOnLoadManager>();
    RegisterStandInIfMissing<CLASS_PreloadData>();
}

// --- the environment ------------------------------------------------------------------------------

// The player's seams for a test, installed together: serves objects created in code as the
// objects of (path, local file id), plays a screen, and notes what the frame asks of the shell.
// The state is one set of fields, whichever seam reads or writes it.
class TestEnvironment
{
public:
    // The file side. No persistent manager is made in-process: the test serves every file.
    class Files : public PlayerFiles
    {
    public:
        explicit Files(TestEnvironment& env) : m_Env(env) {}
        void InitPathNamePersistentManager() override {}
        void CleanupPersistentManager() override {}
        int GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID) override
        {
            m_Env.m_Asked.push_back(std::string(path) + "#" + std::to_string(localFileID));
            auto it = m_Env.m_Files.find({path, localFileID});
            return it != m_Env.m_Files.end() ? it->second : 0;
        }
        bool GetPreloadDataInstanceIDs(Object&, dynamic_array<int>& out) override
        {
            out.clear();
            for (int id : m_Env.m_PreloadIDs)
                out.push_back(id);
            return true;
        }
        void LoadObjectsThreaded(const dynamic_array<int>& ids) override
        {
            Note("LoadObjectsThreaded:" + std::to_string(ids.size()));
        }
        bool LoadFileCompletely(const char* path) override
        {
            Note(std::string("LoadFileCompletely:") + path);
            return m_Env.m_LoadFileSucceeds;
        }
        void DoneLoadingManagers() override { Note("DoneLoadingManagers"); }
        void AddPathRemap(const char* from, const char* to) override { m_Env.m_Remaps.emplace_back(from, to); }
        int GetVSyncCount() override { return m_Env.m_VSyncCount; }
        const char* GetBuildSettingsVersion() override { return m_Env.m_BuildVersion.c_str(); }
        bool GetUsesOnMouseEvents() override { return m_Env.m_UsesOnMouseEvents; }
        std::string GetFirstScenePath() override { return m_Env.m_FirstScenePath; }
        bool GetRunInBackground() override { return m_Env.m_RunInBackground; }
        void SetRunInBackground(bool run) override { m_Env.m_RunInBackground = run; }

    private:
        TestEnvironment& m_Env;
    };

    class Screen : public PlayerScreen
    {
    public:
        explicit Screen(TestEnvironment& env) : m_Env(env) {}
        int GetRefreshRate() override { return m_Env.m_RefreshRate; }
        int GetScreenWidth() override { return m_Env.m_Width; }
        int GetScreenHeight() override { return m_Env.m_Height; }
        void SetCursorInsideWindow(bool inside) override { m_Env.m_CursorInside = inside; }
        void OnPlayerPaused() override { Note("OnPlayerPaused"); }
        void OnPlayerQuit() override { Note("OnPlayerQuit"); }
        bool SetRequestedResolution() override
        {
            const bool applied = m_Env.m_ResolutionPending;
            m_Env.m_ResolutionPending = false;
            return applied;
        }
        int DisplayCount() override { return (int)m_Env.m_ActiveDisplays.size(); }
        bool DisplayActive(int display) override { return m_Env.m_ActiveDisplays[display]; }

    private:
        TestEnvironment& m_Env;
    };

    class Input : public PlayerInput
    {
    public:
        void SendMouseEvents() override { Note("SendMouseEvents"); }
        void ResetInput() override { Note("ResetInput"); }
        void ResetInputAfterPause() override { Note("ResetInputAfterPause"); }
    };

    class Platform : public PlayerPlatform
    {
    public:
        explicit Platform(TestEnvironment& env) : m_Env(env) {}
        void FramerateChanged(int rate) override { m_Env.m_LastFramerate = rate; }

    private:
        TestEnvironment& m_Env;
    };

    TestEnvironment() = default;
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    void Install()
    {
        SetPlayerFiles(&m_FilesSeam);
        SetPlayerScreen(&m_ScreenSeam);
        SetPlayerInput(&m_InputSeam);
        SetPlayerPlatform(&m_PlatformSeam);
    }
    static void Uninstall()
    {
        SetPlayerFiles(nullptr);
        SetPlayerScreen(nullptr);
        SetPlayerInput(nullptr);
        SetPlayerPlatform(nullptr);
    }

    void Serve(const std::string& path, int64_t fileID, Object* object)
    {
        m_Files[{path, fileID}] = object != nullptr ? object->GetInstanceID() : 0;
    }

    std::map<std::pair<std::string, int64_t>, int> m_Files;
    std::vector<std::string> m_Asked;
    std::vector<std::pair<std::string, std::string>> m_Remaps;
    std::vector<int> m_PreloadIDs;
    bool m_LoadFileSucceeds = true;
    int m_VSyncCount = 0;
    int m_RefreshRate = 0;
    std::string m_BuildVersion = "5.3.4v1";
    std::string m_FirstScenePath;
    bool m_UsesOnMouseEvents = false;
    bool m_RunInBackground = false;
    int m_Width = 640;
    int m_Height = 480;
    bool m_CursorInside = false;
    bool m_ResolutionPending = false;
    std::vector<bool> m_ActiveDisplays = {true};
    int m_LastFramerate = 0;

    Files m_FilesSeam{*this};
    Screen m_ScreenSeam{*this};
    Input m_InputSeam;
    Platform m_PlatformSeam{*this};
};

// A device that notes what the frame asks of it.
class TestGfxDevice : public PlayerGfxDevice
{
public:
    bool IsValidState() override { return m_Valid; }
    bool HandleInvalidState() override
    {
        Note("HandleInvalidState");
        m_Valid = m_Restorable;
        return m_Restorable;
    }
    PresentMode GetPresentMode() override { return m_PresentMode; }
    void BeginFrame() override { Note("BeginFrame"); m_InsideFrame = true; }
    void EndFrame() override { Note("EndFrame"); m_InsideFrame = false; }
    bool IsInsideFrame() override { return m_InsideFrame; }
    void PresentFrame() override { Note("Present"); }
    void SetDisplayTarget(int display) override { Note("Display" + std::to_string(display)); }

    bool m_Valid = true;
    bool m_Restorable = true;
    bool m_InsideFrame = false;
    PresentMode m_PresentMode = kPresentAfterDraw;
};

// The object model with the build's classes, the test classes and the stand-ins; the time,
// delayed-call and input managers in their slots; a manual clock; the log captured; the test
// environment installed; the callback table, the present state and the pause state cleared.
class PlayerTest : public ::testing::Test
{
protected:
    PlayerTest()
    {
        Journal().clear();
        gPlayerLoopCallbacks = {};
        ResetPlayerPresentState();
        ResetPlayerPauseStateForTests();
        ClearFrameStats();
        SetTargetFrameRate(-1);
        m_Environment.Install();
    }

    ~PlayerTest() override
    {
        SetPlayerGfxDevice(nullptr);
        TestEnvironment::Uninstall();
        gPlayerLoopCallbacks = {};
        ResetPlayerPresentState();
        ResetPlayerPauseStateForTests();
        Journal().clear();
    }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.registerTestClasses = &RegisterPlayerTestClasses;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // The frame managers, as probes that note their updates.
    void MakeFrameManagers()
    {
        m_Time = static_cast<TimeManager*>(Object::Produce(CLASS_ProbeTimeManager));
        m_Time->Reset();
        m_Time->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Calls = static_cast<DelayedCallManager*>(Object::Produce(CLASS_ProbeDelayedCallManager));
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Calls);
        m_Input = CreateObjectFromCode<InputManager>();
        SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
    }

    Object* MakeManager(int classID, int slot)
    {
        Object* manager = Object::Produce(classID);
        SetManagerPtrInContext(slot, manager);
        return manager;
    }

    // An active game object with a transform and a probe behaviour (noting "~tag" when it goes).
    Derud::GameObject& MakeProbeGameObject(const std::string& tag = std::string())
    {
        Derud::GameObject* go = CreateObjectFromCode<Derud::GameObject>();
        go->AddComponentInternal(CreateObjectFromCode<Transform>());
        ProbeBehaviour* behaviour = static_cast<ProbeBehaviour*>(Object::Produce(CLASS_ProbeBehaviour));
        behaviour->m_Tag = tag;
        go->AddComponentInternal(behaviour);
        go->Activate();
        return *go;
    }

    // The journal without the frame managers' notes.
    static std::vector<std::string> Events()
    {
        return Filtered([](const std::string& e) { return !IsManagerNote(e); });
    }

    // The journal entries for which keep returns true.
    template<class Keep>
    static std::vector<std::string> Filtered(Keep keep)
    {
        std::vector<std::string> out;
        for (const std::string& entry : Journal())
        {
            if (keep(entry))
                out.push_back(entry);
        }
        return out;
    }

    ManualClock m_Clock;
    LogCapture m_Log;
    TestEnvironment m_Environment;
    ScopedObjectModel m_ObjectModel{Options()};
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    InputManager* m_Input = nullptr;
};
}
