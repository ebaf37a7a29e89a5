#include "Runtime/Animation/Avatar.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/DizozudAllocator.h"

IMPLEMENT_REGISTER_CLASS(Avatar, Avatar, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

namespace
{
// The heap the avatars' blob blocks come from. Any thread (the heap locks).
dizozud::memory::Allocator& AvatarHeap()
{
    static dizozud::memory::DizozudAllocator heap(kMemAnimation);
    return heap;
}
}

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_AvatarAllocator(AvatarHeap(), 4096), m_Users(*this)
{
}

Avatar::~Avatar() = default;

std::string Avatar::TOSFind(uint32_t pathHash) const
{
    auto found = m_TOS.find(pathHash);
    return found != m_TOS.end() ? found->second : std::string();
}

void Avatar::DropAvatar()
{
    m_Avatar = nullptr;
    m_AvatarAllocator.Reset();
    ++m_AssetVersion;
}

void Avatar::AcceptReadAvatar(bool readWhole)
{
    if (!readWhole)
    {
        ErrorString(Format("The avatar '%s' could not be loaded: its stored data is damaged or cut short", GetName()));
        DropAvatar();
        return;
    }
    if (m_Avatar == nullptr)
        return;
    const char* error = nullptr;
    switch (dizozud::animation::CheckAvatarConstant(*m_Avatar, error))
    {
        case dizozud::animation::kAvatarInvalid:
            ErrorString(Format("The avatar '%s' could not be loaded: %s", GetName(), error != nullptr ? error : ""));
            DropAvatar();
            break;
        case dizozud::animation::kAvatarGeneric:
            if (dizozud::animation::IsHuman(*m_Avatar))
            {
                ErrorString(Format("The avatar '%s' is used as a generic avatar: %s", GetName(), error != nullptr ? error : ""));
                dizozud::animation::MakeAvatarGeneric(*m_Avatar);
            }
            break;
        case dizozud::animation::kAvatarHumanoid:
            break;
    }
}

void Avatar::SetAsset(dizozud::animation::AvatarConstant* avatar, const std::map<uint32_t, std::string>& tos)
{
    m_Avatar = avatar;
    m_TOS = tos;
    ++m_AssetVersion;
    m_Users.SendMessage(kDidModifyAvatar);
}

void Avatar::MainThreadCleanup()
{
    m_Users.SendMessage(kDidModifyAvatar);
    m_Users.Clear();
    Super::MainThreadCleanup();
}
