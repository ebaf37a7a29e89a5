#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/Tests/ObjectCopyTestSupport.h"

using namespace sertest;

namespace
{
class ClassTransferTest : public ObjectCopyTest
{
protected:
    // The names and type names of a node's children, "name:type" each.
    static std::vector<std::string> ChildrenOf(const TypeTreeIterator& node)
    {
        std::vector<std::string> out;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            out.push_back(std::string(child.Name()) + ":" + child.Type());
        return out;
    }

    static void ClearLinks(Transform& transform)
    {
        transform.GetChildrenInternal().clear();
        transform.SetParentInternal(nullptr);
    }
};

// The stored form of a RectTransform before the anchored position was renamed and the pivot
// added.
struct OldRectTransform
{
    PPtr<Derud::GameObject> m_GameObject;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    std::vector<PPtr<Transform>> m_Children;
    PPtr<Transform> m_Father;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_Position;
    Vector2f m_SizeDelta;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_LocalRotation, "m_LocalRotation");
        transfer.Transfer(m_LocalPosition, "m_LocalPosition");
        transfer.Transfer(m_LocalScale, "m_LocalScale");
        transfer.Transfer(m_Children, "m_Children");
        transfer.Transfer(m_Father, "m_Father");
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    }
};
}

TEST_F(ClassTransferTest, TransformRoundTripsThroughTheStreamedFunctions)
{
    Derud::GameObject& parent = MakeGameObject("Parent");
    Derud::GameObject& a = MakeGameObject("A");
    Derud::GameObject& b = MakeGameObject("B");
    Transform& transform = TransformOf(parent);
    TransformOf(a).SetParent(&transform);
    TransformOf(b).SetParent(&transform);
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    transform.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    transform.SetLocalScale(Vector3f(2, 2, 4));

    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(transform, &data);
    // m_GameObject, ten floats, the child count, two children, the father.
    EXPECT_EQ(12u + 40u + 4u + 2u * 12u + 12u, data.size());

    Transform& copy = *CreateObjectFromCode<Transform>();
    ReadObjectFromVector(&copy, data);
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalPosition());
    EXPECT_EQ(0.6f, copy.GetLocalRotation().y);
    EXPECT_EQ(Vector3f(2, 2, 4), copy.GetLocalScale());
    EXPECT_EQ(&parent, copy.GetGameObjectPtr());
    ASSERT_EQ(2, copy.GetChildrenCount());
    EXPECT_EQ(&TransformOf(a), &copy.GetChild(0));
    EXPECT_EQ(&TransformOf(b), &copy.GetChild(1));
    EXPECT_EQ(nullptr, copy.GetParent());

    // The copy only mirrors the links; it must not take the real hierarchy down with it.
    ClearLinks(copy);
    copy.SetGameObjectInternal(nullptr);
    DestroySingleObject(&copy);
}

TEST_F(ClassTransferTest, GameObjectRoundTripsWithItsNameLayerFlagAndComponents)
{
    Derud::GameObject& go = MakeGameObject("Hero");
    CopyTestReferencer& referencer = AddComponent<CopyTestReferencer>(go);
    go.SetLayer(5);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(go, &data);

    Derud::GameObject& copy = *CreateObjectFromCode<Derud::GameObject>();
    ReadObjectFromVector(&copy, data);
    EXPECT_STREQ("Hero", copy.GetName());
    EXPECT_EQ(5u, copy.GetLayer());
    EXPECT_EQ(go.IsSelfActive(), copy.IsSelfActive());
    ASSERT_EQ(2, copy.GetComponentCount());
    EXPECT_EQ(go.GetComponentPtrAtIndex(0), copy.GetComponentPtrAtIndex(0));
    EXPECT_EQ(&referencer, copy.GetComponentPtrAtIndex(1));
    EXPECT_EQ(CLASS_CopyTestReferencer, copy.GetComponentClassIDAtIndex(1));
    copy.GetComponentContainerInternal().clear();
    DestroySingleObject(&copy);
}

// Instantiation's copies carry no links: a transform is its ten floats, a game object has no
// component list, a component no game object.
TEST_F(ClassTransferTest, InMemoryCopiesLeaveComponentAndHierarchyLinksOut)
{
    Derud::GameObject& go = MakeGameObject("Hero");
    Derud::GameObject& child = MakeGameObject("Child");
    TransformOf(child).SetParent(&TransformOf(go));
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(TransformOf(go), &data, kSerializeInMemoryCopy);
    EXPECT_EQ(40u, data.size());
    WriteObjectToVector(go, &data, kSerializeInMemoryCopy);
    // layer 4, name 4 + 4, tag 2, active 1.
    EXPECT_EQ(4u + 8u + 2u + 1u, data.size());
}

TEST_F(ClassTransferTest, TypeTreesNameTheFieldsOfTheObjectModelClasses)
{
    Derud::GameObject& go = MakeGameObject("Hero", true);
    CopyTestBehaviour& behaviour = AddComponent<CopyTestBehaviour>(go);
    TypeTree tree(kMemTempAlloc);

    GenerateTypeTree(go, tree, kNoTransferInstructionFlags);
    EXPECT_STREQ("Base", tree.Root().Name());
    EXPECT_STREQ("GameObject", tree.Root().Type());
    EXPECT_EQ(4, tree.Root()->m_Version);
    EXPECT_EQ((std::vector<std::string>{"m_Component:vector", "m_Layer:unsigned int", "m_Name:string", "m_Tag:UInt16",
                                        "m_IsActive:bool"}),
              ChildrenOf(tree.Root()));

    GenerateTypeTree(TransformOf(go), tree, kNoTransferInstructionFlags);
    EXPECT_STREQ("RectTransform", tree.Root().Type());
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_LocalRotation:Quaternionf",
                                        "m_LocalPosition:Vector3f", "m_LocalScale:Vector3f", "m_Children:vector",
                                        "m_Father:PPtr<Transform>", "m_AnchorMin:Vector2f", "m_AnchorMax:Vector2f",
                                        "m_AnchoredPosition:Vector2f", "m_SizeDelta:Vector2f", "m_Pivot:Vector2f"}),
              ChildrenOf(tree.Root()));

    GenerateTypeTree(behaviour, tree, kNoTransferInstructionFlags);
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Speed:int"}),
              ChildrenOf(tree.Root()));

    CopyTestAsset& asset = *CreateObjectFromCode<CopyTestAsset>();
    GenerateTypeTree(asset, tree, kNoTransferInstructionFlags);
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_Value:int", "m_Strong:PPtr<Object>", "m_Weak:PPtr<Object>"}),
              ChildrenOf(tree.Root()));

    TagManager& tags = *CreateObjectFromCode<TagManager>();
    GenerateTypeTree(tags, tree, kNoTransferInstructionFlags);
    EXPECT_EQ((std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}), ChildrenOf(tree.Root()));
    // The sorting layers' elements carry their own type name, which the tolerant reader matches.
    const TypeTreeIterator sortingLayers = tree.Root().Children().Next().Next();
    EXPECT_EQ((std::vector<std::string>{"size:int", "data:SortingLayerEntry"}), ChildrenOf(sortingLayers.Children()));
}

// The value fields of a transform and a rect transform carry 0x200000 beside their own flags in
// type trees; their components inherit them.
TEST_F(ClassTransferTest, TypeTreesMarkTheTransformsValueFields)
{
    Derud::GameObject& go = MakeGameObject("Hero", true);
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(TransformOf(go), tree, kNoTransferInstructionFlags);
    std::vector<std::string> flags;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%x", child->m_MetaFlag & 0x200800u);
        flags.push_back(std::string(child.Name()) + ":" + text);
    }
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:0", "m_LocalRotation:200800", "m_LocalPosition:200800",
                                        "m_LocalScale:200800", "m_Children:0", "m_Father:0", "m_AnchorMin:200000",
                                        "m_AnchorMax:200000", "m_AnchoredPosition:200000", "m_SizeDelta:200000",
                                        "m_Pivot:200000"}),
              flags);
}

// The two bases below Object that store nothing of their own keep Object's empty redirects: a
// bare EditorExtension has no type tree root of its own.
TEST_F(ClassTransferTest, ABareEditorExtensionHasNoStoredFields)
{
    Object* bare = Object::Produce(CLASS_EditorExtension);
    ASSERT_NE(nullptr, bare);
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(*bare, tree, kNoTransferInstructionFlags);
    EXPECT_STRNE("EditorExtension", tree.Root().Type());
    EXPECT_TRUE(tree.Root().Children().IsNull());
    DestroySingleObject(bare);
}

// What the serialized-file reader does for an object stored in an older layout: Reset, then the
// tolerant reader under the stored tree.
TEST_F(ClassTransferTest, OlderRectTransformDataIsReadThroughTheRenamedFieldAndKeepsNewDefaults)
{
    OldRectTransform old;
    old.m_LocalPosition = Vector3f(4, 5, 6);
    old.m_LocalScale = Vector3f(1, 1, 1);
    old.m_AnchorMin = Vector2f(0.1f, 0.2f);
    old.m_AnchorMax = Vector2f(0.9f, 0.8f);
    old.m_Position = Vector2f(30, -40);
    old.m_SizeDelta = Vector2f(200, 50);
    TypeTree stored(kMemTempAlloc);
    ProxyTransfer proxy(stored, kNoTransferInstructionFlags, &old, sizeof(old));
    proxy.BeginTransfer("Base", "RectTransform", &old, kNoTransferFlags);
    old.Transfer(proxy);
    proxy.EndTransfer();
    const Bytes bytes = WriteToBytes(old);

    UI::RectTransform& rect = *CreateObjectFromCode<UI::RectTransform>();
    rect.SetPivot(Vector2f(0, 1));
    rect.Reset();
    dynamic_array<uint8_t> data = ToArray(bytes);
    MemoryCacheReader source(data);
    LogCapture log;
    const size_t end = ReadObjectWithTypeTree(rect, stored, source, 0, data.size(), kNoTransferInstructionFlags,
                                              kMemBaseObject, ResourceImageGroup());
    EXPECT_LE(end, data.size());
    EXPECT_EQ(0, log.CorruptionReports());
    EXPECT_EQ(Vector3f(4, 5, 6), rect.GetLocalPosition());
    EXPECT_EQ(Vector2f(0.1f, 0.2f), rect.GetAnchorMin());
    EXPECT_EQ(Vector2f(30, -40), rect.GetAnchoredPosition());
    EXPECT_EQ(Vector2f(200, 50), rect.GetSizeDelta());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetPivot());   // not stored: the value Reset gave
}

TEST_F(ClassTransferTest, TolerantReadOfTheCurrentLayoutEqualsTheStreamedRead)
{
    Derud::GameObject& go = MakeGameObject("Walker");
    CopyTestBehaviour& behaviour = AddComponent<CopyTestBehaviour>(go);
    behaviour.m_Speed = 17;
    behaviour.SetEnabled(false);
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(behaviour, tree, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(behaviour, &data);

    CopyTestBehaviour& copy = *CreateObjectFromCode<CopyTestBehaviour>();
    MemoryCacheReader source(data);
    ReadObjectWithTypeTree(copy, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemBaseObject,
                           ResourceImageGroup());
    EXPECT_EQ(17, copy.m_Speed);
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_EQ(&go, copy.GetGameObjectPtr());
    copy.SetGameObjectInternal(nullptr);
}

// --- instantiation copies real state ---------------------------------------------------------------

TEST_F(ClassTransferTest, InstantiatedHierarchyCarriesItsStateAndReferencesPointIntoTheCopy)
{
    Derud::GameObject& root = MakeGameObject("Root");
    Derud::GameObject& child = MakeGameObject("Child");
    TransformOf(child).SetParent(&TransformOf(root));
    TransformOf(child).SetLocalPosition(Vector3f(0, 5, 0));
    CopyTestReferencer& referencer = AddComponent<CopyTestReferencer>(child);
    CopyTestAsset& outside = *CreateObjectFromCode<CopyTestAsset>();
    referencer.m_Target = &TransformOf(child);
    referencer.m_Outside = &outside;
    referencer.m_Value = 42;
    referencer.m_Label = "hello";
    CopyTestBehaviour& behaviour = AddComponent<CopyTestBehaviour>(root);
    behaviour.m_Speed = 9;
    behaviour.SetEnabled(false);
    root.Activate();

    Derud::GameObject* clone = dynamic_pptr_cast<Derud::GameObject>(
        InstantiateObject(root, Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1)));
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(&root, clone);
    EXPECT_STREQ("Root(Clone)", clone->GetName());
    ASSERT_EQ(1, TransformOf(*clone).GetChildrenCount());
    Transform& childClone = TransformOf(*clone).GetChild(0);
    EXPECT_NE(&TransformOf(child), &childClone);
    EXPECT_EQ(Vector3f(0, 5, 0), childClone.GetLocalPosition());
    EXPECT_STREQ("Child", childClone.GetGameObject().GetName());

    CopyTestReferencer* referencerClone = FindComponent<CopyTestReferencer>(childClone.GetGameObject());
    ASSERT_NE(nullptr, referencerClone);
    EXPECT_EQ(42, referencerClone->m_Value);
    EXPECT_EQ("hello", referencerClone->m_Label);
    EXPECT_EQ(childClone.GetInstanceID(), referencerClone->m_Target.GetInstanceID());   // into the copy
    EXPECT_EQ(outside.GetInstanceID(), referencerClone->m_Outside.GetInstanceID());    // outside: kept
    EXPECT_EQ(&childClone.GetGameObject(), referencerClone->GetGameObjectPtr());

    CopyTestBehaviour* behaviourClone = FindComponent<CopyTestBehaviour>(*clone);
    ASSERT_NE(nullptr, behaviourClone);
    EXPECT_EQ(9, behaviourClone->m_Speed);
    EXPECT_FALSE(behaviourClone->GetEnabled());
    EXPECT_EQ(0, behaviourClone->m_Added);   // disabled: never joined its manager
}

TEST_F(ClassTransferTest, InstantiatedRectTransformCopiesItsRectFields)
{
    Derud::GameObject& root = MakeGameObject("Panel", true);
    UI::RectTransform& rect = static_cast<UI::RectTransform&>(TransformOf(root));
    rect.SetAnchoredPosition(Vector2f(12, 34));
    rect.SetPivot(Vector2f(0, 1));
    Object* clone = CloneObject(root);
    ASSERT_NE(nullptr, clone);
    UI::RectTransform& rectClone = static_cast<UI::RectTransform&>(TransformOf(*static_cast<Derud::GameObject*>(clone)));
    EXPECT_NE(&rect, &rectClone);
    EXPECT_EQ(Vector2f(12, 34), rectClone.GetAnchoredPosition());
    EXPECT_EQ(Vector2f(0, 1), rectClone.GetPivot());
}

TEST_F(ClassTransferTest, InstantiatedAssetReferencesItsOwnCloneAndIsNamedAfterItsSource)
{
    CopyTestAsset& asset = *CreateObjectFromCode<CopyTestAsset>();
    asset.SetName("Stone");
    asset.m_Value = 7;
    asset.m_Strong = &asset;
    CopyTestAsset* clone = dynamic_pptr_cast<CopyTestAsset>(CloneObject(asset));
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("Stone(Clone)", clone->GetName());
    EXPECT_EQ(7, clone->m_Value);
    EXPECT_EQ(clone->GetInstanceID(), clone->m_Strong.GetInstanceID());
    CopyTestAsset* cloneOfClone = dynamic_pptr_cast<CopyTestAsset>(CloneObject(*clone));
    ASSERT_NE(nullptr, cloneOfClone);
    EXPECT_STREQ("Stone(Clone)(Clone)", cloneOfClone->GetName());
}

namespace
{
// Tag manager data of version 1: no "tags" field, and 32 separate layer names.
struct TagManagerVersion1
{
    DerudStr layers[32];
    std::vector<SortingLayerEntry> sortingLayers;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (size_t i = 0; i < 32; ++i)
            transfer.Transfer(layers[i], GetVersion1LayerFieldName(i));
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};
}

TEST_F(ClassTransferTest, TagManagerReadsTheSeparateLayerFieldsOfVersionOneData)
{
    TagManagerVersion1 old;
    old.layers[3] = "NotABuiltinName";
    old.layers[8] = "Ground";
    old.layers[31] = "Last";
    SortingLayerEntry front;
    front.name = "Front";
    front.uniqueID = 7;
    old.sortingLayers.push_back(front);
    TypeTree stored(kMemTempAlloc);
    ProxyTransfer proxy(stored, kNoTransferInstructionFlags, &old, sizeof(old));
    proxy.BeginTransfer("Base", "TagManager", &old, kNoTransferFlags);
    proxy.SetVersion(1);
    old.Transfer(proxy);
    proxy.EndTransfer();
    const Bytes bytes = WriteToBytes(old);

    TagManager& tags = *CreateObjectFromCode<TagManager>();
    const std::string builtin3 = tags.LayerToString(3);
    dynamic_array<uint8_t> data = ToArray(bytes);
    MemoryCacheReader source(data);
    ReadObjectWithTypeTree(tags, stored, source, 0, data.size(), kNoTransferInstructionFlags, kMemBaseObject,
                           ResourceImageGroup());
    EXPECT_EQ("Ground", tags.LayerToString(8));
    EXPECT_EQ("Last", tags.LayerToString(31));
    EXPECT_EQ(builtin3, tags.LayerToString(3));   // built-in names never come from a file
    EXPECT_EQ(8, tags.StringToLayer("Ground"));
    ASSERT_EQ(2, tags.GetSortingLayerCount());    // the stored one and the default put in front
    EXPECT_EQ(7u, tags.GetSortingLayerUniqueID(1));

    // The current layout: a type tree of version 2.
    TypeTree current(kMemTempAlloc);
    GenerateTypeTree(tags, current, kNoTransferInstructionFlags);
    EXPECT_EQ(2, current.Root()->m_Version);
}

TEST_F(ClassTransferTest, NameConversionForDerivedTypesReachesEveryConcreteSubclass)
{
    RegisterAllowNameConversionInDerivedTypes("Behaviour", "m_OldSpeedName", "m_Speed");
    const AllowNameConversions* global = &GetGlobalAllowNameConversions();
    const AllowNameConversions::OldNames* concrete = GetAllowNameConversions(global, "CopyTestBehaviour", "m_Speed");
    ASSERT_NE(nullptr, concrete);
    EXPECT_EQ(1u, concrete->count("m_OldSpeedName"));
    EXPECT_EQ(nullptr, GetAllowNameConversions(global, "Behaviour", "m_Speed"));          // abstract
    EXPECT_EQ(nullptr, GetAllowNameConversions(global, "CopyTestReferencer", "m_Speed")); // not derived
}
