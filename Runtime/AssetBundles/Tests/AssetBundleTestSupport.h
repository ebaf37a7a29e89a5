/*
 * Provides the shared ground for the bundle tests: two small asset classes and a fixture that
 * starts the object model, file system and persistent manager around a temporary folder. The
 * classes are registered through a callback in the model's options, so they are known before a
 * test creates one. Tests write objects with WriteFile, then use IDOf to get the instance ID under
 * which the persistent manager knows an object in that file. Start-up and teardown order matters,
 * because the managers work on files in the folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// Assets of the bundle tests: a named object with one number, and a derived kind, so a lookup by
// class has something to tell apart.
constexpr ClassIDType CLASS_BTAsset = 307;
constexpr ClassIDType CLASS_BTSpecialAsset = 308;

// Each class needs these overrides because Transfer is a template and so can't be virtual; every
// override passes on to the Transfer of the concrete transfer type. The using line keeps the base
// overloads visible that the overrides would otherwise hide. The macro leaves the access at
// public.
#define BTEST_TRANSFER_REDIRECTS()                                                                             \
public:                                                                                                         \
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { Transfer(transfer); }        \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { Transfer(transfer); }         \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { Transfer(transfer); }                 \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { Transfer(transfer); }          \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { ProxyTransferRedirect(*this, transfer); } \
    using Object::VirtualRedirectTransfer;

class BTAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(BTAsset, NamedObject)
    BTEST_TRANSFER_REDIRECTS()
public:
    BTAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template<class TF>
    void Transfer(TF& transfer)
    {
        // The base fields go first, so a file holds the name and then the value. The hand-written
        // type trees of the old-layout tests repeat this order.
        NamedObject::Transfer(transfer);
        transfer.Transfer(value, "value");
    }
    int value = 0;

protected:
    // Protected, so outside code can't delete an instance or put one on the stack; the tests use
    // DestroySingleObject.
    ~BTAsset() override = default;
};

// Adds no data and inherits Transfer, so its layout equals that of the base and just the class
// tells the two apart.
class BTSpecialAsset : public BTAsset
{
    REGISTER_DERIVED_CLASS(BTSpecialAsset, BTAsset)
    BTEST_TRANSFER_REDIRECTS()
public:
    BTSpecialAsset(MemLabelIdentifier label, ObjectCreationMode mode) : BTAsset(label, mode) {}

protected:
    ~BTSpecialAsset() override = default;
};

inline void RegisterBundleTestClasses()
{
    // Pairs the class id with the static registration function of the same class; a mismatch would
    // register a kind under the wrong id.
    RegisterInitializeClassCallback(CLASS_BTAsset, &BTAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_BTSpecialAsset, &BTSpecialAsset::RegisterClass, nullptr, nullptr, nullptr);
}

inline ScopedObjectModel::Options BundleTestOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterBundleTestClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The object model with the test assets, the file system, the read thread and a path-name
// persistent manager over a temporary folder.
class BundleObjectTest : public ::testing::Test
{
protected:
    // The model is a member, so it is complete before this body runs. The folder has to exist
    // before it is added as a root.
    BundleObjectTest() : m_Model(BundleTestOptions())
    {
        // TMPDIR counts only when it is an absolute path; unset, empty or relative values fall
        // back to /tmp, giving /tmp/bundle-test-XXXXXX as the pattern.
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/bundle-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
        // terminator and not the string's constant data.
        std::vector<char> folder(pattern.begin(), pattern.end());
        folder.push_back('\0');
        if (mkdtemp(folder.data()) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_Folder = folder.data();
        FileSystem::Start();
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
    }

    ~BundleObjectTest() override
    {
        // The persistent manager goes before the files it knows are deleted, and the file system
        // stays up until the folder is gone. The object model outlives this body as a member.
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        FileSystem::Shutdown();
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // Writes the objects at local ids 1, 2, ... into a serialized file.
    void WriteFile(const std::string& path, const std::vector<Object*>& objects)
    {
        // Maps each object to its place in the file so that pointers between them can be written
        // as local ids. It is filled completely before the first object is added, because a bundle
        // at id 1 points to assets that come later in the list.
        InstanceIDFileTable table;
        for (size_t i = 0; i < objects.size(); ++i)
            table.Add(objects[i]->GetInstanceID(), path, (int64_t)i + 1);
        SerializedFileWriter writer(path);
        writer.SetInstanceIDTable(&table);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*objects[i], (int64_t)i + 1));
        EXPECT_TRUE(writer.WriteToFile(path)) << writer.GetError();
    }

    // An LZ4 archive as the data builder writes it: one serialized file named cabName holding the
    // AssetBundle (asset "assets/<name>.asset") and a BTAsset of that value, at local ids 1 and 2.
    std::string BuildArchiveBytes(const std::string& name, const std::string& cabName, int value)
    {
        const std::string serialized = PathOf(name + ".serialized");
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* asset = CreateObjectFromCode<BTAsset>();
        asset->value = value;
        bundle->m_AssetBundleName = name;
        // The preload fields stay at their defaults and the preload table stays empty; just the
        // asset pointer is set.
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(asset);
        bundle->m_Container.insert({"assets/" + name + ".asset", info});
        WriteFile(serialized, {bundle, asset});
        DestroySingleObject(bundle);
        DestroySingleObject(asset);
        // The serialized file goes to disk first and is read back as plain bytes, which then
        // become the content of the archive.
        std::string data;
        EXPECT_TRUE(ReadStringFromFile(&data, serialized));
        const std::string path = PathOf(name + ".bundle");
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(path, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(data.data(), data.size()));
        // One node from offset 0 over the whole data, named cabName.
        EXPECT_TRUE(creator.AppendRawNode(cabName, 4, 0, data.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        std::string bytes;
        EXPECT_TRUE(ReadStringFromFile(&bytes, path));
        return bytes;
    }

    // Works before the object is loaded: the ID comes from the path and local id alone, and
    // resolving a pointer with it is what loads the object.
    static int IDOf(const std::string& path, int64_t localID)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localID);
    }

    // Declared first, so it is built before m_Folder and destroyed after it.
    ScopedObjectModel m_Model;
    std::string m_Folder;
};
