#pragma once

#include <set>

#include "Runtime/Containers/DerudString.h"

// Problems found while a shader's text is scanned, parsed and converted: an ordered set, so a
// problem met several times is kept once. Plain data of one shader; one thread at a time.
class ShaderErrors
{
public:
    struct ShaderError
    {
        DerudStr message;
        DerudStr messageDetails;
        DerudStr file;
        int secondNumber = -1;
        int line = -1;
        bool warning = false;
        bool programError = false;

        // Errors before warnings, then file, line, second number and message.
        bool operator<(const ShaderError& o) const;
    };
    typedef std::set<ShaderError> ErrorSet;

    void AddShaderError(const DerudStr& message, int line, bool warning, bool programError = false);
    void AddShaderError(const char* message, int line, bool warning, bool programError = false);
    bool HasErrors() const;
    void ClearNonProgramErrors();
    void Clear() { m_Errors.clear(); }

    const ErrorSet& GetErrors() const { return m_Errors; }
    size_t size() const { return m_Errors.size(); }
    bool empty() const { return m_Errors.empty(); }

private:
    ErrorSet m_Errors;
};
