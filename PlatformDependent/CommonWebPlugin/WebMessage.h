#pragma once

#include <cstdint>

// The queued message types: owned immutable strings, one typed value, object + method + value.
// Every copy is deep; nothing refers to the caller's memory once built.

// An owned byte string: a length (32-bit) and a NUL-terminated heap block of exactly length + 1
// bytes, or null for the empty string.
class SimpleString
{
public:
    // kWholeString measures `text` with strlen. Null gives the empty string.
    static constexpr uint32_t kWholeString = 0xFFFFFFFFu;

    SimpleString() = default;
    SimpleString(const char* text, uint32_t length = kWholeString);
    SimpleString(const SimpleString& other);
    SimpleString& operator=(const SimpleString& other);
    // Moves hand the block over: a queue growing or taking a built message allocates nothing.
    SimpleString(SimpleString&& other) noexcept : m_Length(other.m_Length), m_Characters(other.m_Characters)
    {
        other.m_Length = 0;
        other.m_Characters = nullptr;
    }
    SimpleString& operator=(SimpleString&& other) noexcept;
    // Inline for the empty and moved-from strings a growing queue leaves behind: they hold no
    // block, and destroying them should cost no call.
    ~SimpleString()
    {
        if (m_Characters != nullptr)
            Free();
    }

    uint32_t GetLength() const { return m_Length; }
    // Never null: "" for the empty string.
    const char* c_str() const { return m_Characters ? m_Characters : ""; }
    bool IsEmpty() const { return m_Length == 0; }

private:
    void Assign(const char* text, uint32_t length);
    void Free();

    uint32_t m_Length = 0;
    char* m_Characters = nullptr;
};

// One typed argument; arrays hold their elements by value, copied deeply.
struct VariantValue
{
    enum Type : int32_t
    {
        kNone = 1,
        kInt = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    class VariantArray
    {
    public:
        VariantArray() = default;
        explicit VariantArray(uint32_t count);
        VariantArray(const VariantArray& other);
        VariantArray& operator=(const VariantArray& other);
        VariantArray(VariantArray&& other) noexcept : m_Count(other.m_Count), m_Elements(other.m_Elements)
        {
            other.m_Count = 0;
            other.m_Elements = nullptr;
        }
        VariantArray& operator=(VariantArray&& other) noexcept;
        ~VariantArray()
        {
            if (m_Elements != nullptr)
                Free();
        }

        uint32_t GetCount() const { return m_Count; }
        VariantValue& operator[](uint32_t i) { return m_Elements[i]; }
        const VariantValue& operator[](uint32_t i) const { return m_Elements[i]; }

    private:
        void Free();

        uint32_t m_Count = 0;
        VariantValue* m_Elements = nullptr;
    };

    int32_t type = kNone;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    SimpleString stringValue;
    VariantArray arrayValue;
};

struct WebMessage
{
    SimpleString objectName;
    SimpleString methodName;
    VariantValue value;
};
