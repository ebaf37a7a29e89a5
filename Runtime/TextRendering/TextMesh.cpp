/*
 * Turns a component's text and display settings into a private mesh that the game object's
 * MeshRenderer draws. Loading and value changes lead to ApplyToMesh, which asks the cached
 * TextMeshGenerator for a layout in font pixels, then copies that mesh through a matrix that
 * anchors, scales and flips it. The cache owns the layout and may drop it later, so the component
 * keeps its own transformed copy. The private mesh is tracked by instance id and recreated by
 * GetMesh when the id no longer resolves.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

IMPLEMENT_REGISTER_CLASS(TextRenderingPrivate::TextMesh, TextMesh, &TextRenderingPrivate::TextMesh::InitializeClass, nullptr,
                         &TextRenderingPrivate::TextMesh::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::TextMesh)

namespace TextRenderingPrivate
{
namespace
{
// Runs when a component joins a game object that holds a TextMesh, so a MeshRenderer added after
// the text is connected too.
void OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(static_cast<Derud::Component*>(receiver))->SetupMeshRenderer();
}
}

// The names, their order and the version define the stored layout. The Align calls follow the
// string and the bool, whose sizes would otherwise leave the next field unaligned. The mesh id and
// the apply count are not stored, because the mesh is rebuilt after loading.
template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

TextMesh::~TextMesh() = default;

void TextMesh::InitializeClass()
{
    Derud::GameObject::RegisterMessageHandler(CLASS_TextMesh, kDidAddComponent, &OnDidAddComponent, CLASS_Component);
}

// Resets the layout fields listed here; text, font, colour, font size, style and rich text keep
// their values, and no mesh is regenerated.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::MainThreadCleanup()
{
    // A clean-up of every object (an object model or the player ending) may have destroyed the
    // private mesh already: only one that still exists is destroyed here.
    if (Object* mesh = Object::IDToPointer(m_MeshInstanceID))
        DestroySingleObject(mesh);
    m_MeshInstanceID = 0;
    Super::MainThreadCleanup();
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without an active game object nothing is laid out at load time; a later setter call still
    // builds the mesh through ApplyToMesh.
    if (GetGameObjectPtr() != nullptr && IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// Falls back to the built-in font when the reference resolves to nothing. The result can still be
// null, so callers must check it.
Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetDefaultFont();
}

Mesh* TextMesh::GetMesh()
{
    if (Mesh* mesh = static_cast<Mesh*>(Object::IDToPointer(m_MeshInstanceID)))
        return mesh;
    Mesh* mesh = static_cast<Mesh*>(Mesh::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    // The new object needs its instance id first, since that id is the component's sole link to
    // the mesh.
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(61);
    m_MeshInstanceID = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::SetupMeshRenderer()
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    MeshRenderer* renderer = FindMeshRenderer(GetGameObject());
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
    // Fills the first slot only when it holds no reference at all, so a material already assigned
    // there is kept.
    if (renderer->GetMaterialCount() > 0 && renderer->GetMaterial(0).GetInstanceID() == 0)
    {
        if (Font* font = GetFont())
            renderer->SetMaterial(font->GetDefaultMaterial(), 0);
    }
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    // With no font the mesh keeps its previous contents and the apply count does not rise.
    if (font == nullptr)
        return;
    ++m_ApplyCount;
    const UTF16String text(m_Text.c_str());
    // Wrap width 0, no pixel rounding and one pixel per unit are fixed here. The returned entry
    // belongs to the cache and must not be kept beyond this call.
    TextMeshGenerator* generator = TextMeshGenerator::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                                          m_RichText, false, m_Color, 1.0f, m_FontSize, m_FontStyle);
    const float w = generator->GetRect().width, h = generator->GetRect().height;
    // The rectangle's negative width and doubled height make GetTextOffset return the shift that
    // puts the anchor on the origin. For a block of 100 by 20, upper left gives (0, 0), the centre
    // (-50, 10) and lower right (-100, 20).
    Vector2f offset = generator->GetTextOffset(RectT<float>(0, 0, -w, 2 * h));
    // Lines are aligned around x = 0, so centred lines span -w/2 to w/2 and right-aligned ones -w
    // to 0. Adding w/2 or w makes the block start at 0 before the anchor shift counts.
    if (m_Alignment == 1)
        offset.x += w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = font->GetPixelScale() * m_CharacterSize;
    Matrix4x4f translate, scale, matrix;
    translate.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    // The negative y scale turns the layout's downward y into the scene's upward y. Scaling
    // applies before translation, which is why the offset above is already multiplied by s, while
    // m_OffsetZ stays unscaled.
    scale.SetScale(Vector3f(s, -s, s));
    MultiplyMatrices4x4(&translate, &scale, &matrix);
    if (Mesh* source = generator->GetMesh())
    {
        mesh->CopyTransformed(*source, matrix);
        AABB bounds;
        TransformAABB(source->GetBounds(), matrix, bounds);
        mesh->SetBounds(bounds);
    }
    // GetMesh may have created a new mesh above, so the renderer is given the current one again.
    if (GetGameObjectPtr() != nullptr)
    {
        if (MeshRenderer* renderer = FindMeshRenderer(GetGameObject()))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    }
}

// Setters regenerate only when the value changes.
#define DERUD_TEXTMESH_SETTER(Name, Type, Member)                                                 \
    void TextMesh::Name(Type value)                                                               \
    {                                                                                             \
        if (Member == value)                                                                      \
            return;                                                                               \
        Member = value;                                                                           \
        ApplyToMesh();                                                                            \
    }
// The member is stored before ApplyToMesh reads it. ApplyToMesh hands the renderer a mesh but no
// material, so SetFont leaves the renderer's materials as they are.
DERUD_TEXTMESH_SETTER(SetFontSize, int, m_FontSize)
DERUD_TEXTMESH_SETTER(SetFontStyle, int, m_FontStyle)
DERUD_TEXTMESH_SETTER(SetOffsetZ, float, m_OffsetZ)
DERUD_TEXTMESH_SETTER(SetCharacterSize, float, m_CharacterSize)
DERUD_TEXTMESH_SETTER(SetLineSpacing, float, m_LineSpacing)
DERUD_TEXTMESH_SETTER(SetTabSize, float, m_TabSize)
DERUD_TEXTMESH_SETTER(SetRichText, bool, m_RichText)
DERUD_TEXTMESH_SETTER(SetFont, PPtr<Font>, m_Font)
#undef DERUD_TEXTMESH_SETTER

void TextMesh::SetAlignment(int alignment)
{
    // Compares after the same narrowing as the store: 65537 becomes 1 in both places, so repeating
    // such a value does not regenerate the mesh.
    if (m_Alignment == (int16_t)alignment)
        return;
    m_Alignment = (int16_t)alignment;
    ApplyToMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    if (m_Anchor == (int16_t)anchor)
        return;
    m_Anchor = (int16_t)anchor;
    ApplyToMesh();
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text.c_str())
        return;
    // Going through c_str keeps the text up to its first zero byte.
    m_Text = text.c_str();
    ApplyToMesh();
}

// The colour is baked into the vertices and is part of the cache key, so a change needs a new
// layout.
void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color.r == color.r && m_Color.g == color.g && m_Color.b == color.b && m_Color.a == color.a)
        return;
    m_Color = color;
    ApplyToMesh();
}

// Cached generator entries hold the old texture coordinates as well, so the cache must be flushed
// before this call; otherwise Get would return the stale layouts.
void ApplyToAllTextMeshes()
{
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_TextMesh, meshes);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}
}
