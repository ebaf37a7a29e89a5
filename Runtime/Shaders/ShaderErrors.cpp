/*
 * Keeps a shader's problems in a set whose ordering also decides what counts as a duplicate; both
 * ways of adding end in one insert, and the queries walk that set.
 */
#include "Runtime/Shaders/ShaderErrors.h"

// messageDetails and programError take no part, so of two entries differing only there the first
// inserted stays.
bool ShaderErrors::ShaderError::operator<(const ShaderError& o) const
{
    if (warning != o.warning)
        return !warning;
    int c = file.compare(o.file);
    if (c != 0)
        return c < 0;
    if (line != o.line)
        return line < o.line;
    if (secondNumber != o.secondNumber)
        return secondNumber < o.secondNumber;
    return message.compare(o.message) < 0;
}

void ShaderErrors::AddShaderError(const DerudStr& message, int line, bool warning, bool programError)
{
    ShaderError e;
    e.message = message;
    e.line = line;
    e.warning = warning;
    e.programError = programError;
    m_Errors.insert(e);
}

void ShaderErrors::AddShaderError(const char* message, int line, bool warning, bool programError)
{
    AddShaderError(DerudStr(message != nullptr ? message : ""), line, warning, programError);
}

bool ShaderErrors::HasErrors() const
{
    for (ErrorSet::const_iterator it = m_Errors.begin(); it != m_Errors.end(); ++it)
        if (!it->warning)
            return true;
    return false;
}

void ShaderErrors::ClearNonProgramErrors()
{
    for (ErrorSet::iterator it = m_Errors.begin(); it != m_Errors.end();)
    {
        // erase returns the element after the removed one, so the loop advances by itself only
        // past entries it keeps.
        if (!it->programError)
            it = m_Errors.erase(it);
        else
            ++it;
    }
}
