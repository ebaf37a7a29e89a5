#pragma once

// The object model brought up and torn down around one test (or one benchmark), so that tests
// which register classes of their own never disturb each other or the engine's classes.
//
// Construction: the registry containers and the id map, the message registration list, every
// class of the build (RegisterAllClasses), the test's own classes, Object::InitializeAllClasses,
// the manager context's class ids, an optional hook (where start-up assigns message ids), then
// Object::CallInitializeClass; the run-time id counter starts again at -10.
// Destruction: objects still registered are destroyed (newest first), Object::CleanupAllClasses,
// the manager context emptied, the message list and the registry freed.
//
// When run-time initialisation already created the (empty) containers, the scope replaces them
// and creates them empty again at its end; containers holding classes or objects are refused.
// Main thread; scopes do not nest (a second scope while one is alive reports an error and does
// nothing).
class ScopedObjectModel
{
public:
    struct Options
    {
        // Records the test's classes (RegisterInitializeClassCallback) before the registry is
        // built. Test classes use ids that the build leaves free (see ClassIDs.h).
        void (*registerTestClasses)() = nullptr;
        // Runs after the registry and the manager context are built, before class initialisation.
        void (*beforeInitializeClasses)() = nullptr;
        // Runs Object::CallInitializeClass (and CallPostInitializeClass).
        bool initializeClasses = true;
    };

    ScopedObjectModel();
    explicit ScopedObjectModel(const Options& options);
    ~ScopedObjectModel();

    ScopedObjectModel(const ScopedObjectModel&) = delete;
    ScopedObjectModel& operator=(const ScopedObjectModel&) = delete;

    bool IsActive() const { return m_Active; }

private:
    bool m_Active = false;
    bool m_InitializedClasses = false;
    bool m_RestoreContainers = false;
};
