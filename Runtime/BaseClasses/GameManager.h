#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// The base of the single managers of a kind (class id 9, abstract). A manager sits in a slot of
// the manager context (ManagerContext.h); destroying it empties the slots that hold it.
class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object)
public:
    // No stored fields of its own: it keeps Object's empty redirects, and its subclasses' own
    // redirects reach this through Super.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    GameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Empties every context slot that holds this manager.
    void MainThreadCleanup() override;

    // Virtual operations after Object's 23 slots, in slot order.
    virtual bool ShouldWriteForBuild() const;   // 23: true
    virtual void NetworkOnApplicationQuit();    // 24: nothing
    virtual void NetworkUpdate();               // 25: nothing

protected:
    ~GameManager() override;
};

// One per run, loaded from the global managers file (class id 6, abstract). Its name is its class
// name.
class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GlobalGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    const char* GetName() const override { return GetClassName(); }

protected:
    ~GlobalGameManager() override;
};

// One per scene (class id 3, abstract). Its name is its class name.
class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LevelGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode);

    const char* GetName() const override { return GetClassName(); }

protected:
    ~LevelGameManager() override;
};

// No fields of their own. The two manager kinds override the transfer redirects
// (IMPLEMENT_OBJECT_SERIALIZE in GameManager.cpp), so that their type trees open a "Base" node
// named after the class.
template<class TransferFunction>
void GameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Always true in the player: nothing clears it.
bool IsWorldPlaying();
