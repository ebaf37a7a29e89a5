#pragma once

#include <cstdint>
#include <map>
#include <string>

// One entry of the preferences file: its kind and value. The kinds are the file's own kind
// bytes, so the format and the table name them alike.
struct UserDefaultsValue
{
    enum Kind : char
    {
        kInt = 'i',
        kFloat = 'f',
        kString = 's',
    };

    Kind kind = kString;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;

    // Same kind and same value; floats bit for bit.
    bool operator==(const UserDefaultsValue& other) const;
};

// The whole table by key, in key order (the order the file lists its entries in).
typedef std::map<std::string, UserDefaultsValue> UserDefaultsEntries;
