/*
 * Translates one GLSL source that holds both shader stages into a Metal vertex program and a Metal
 * fragment program, or stops at the first construct it cannot express and says so in an error
 * text. Each stage goes through the same path: conditionals are resolved with the stage's name as
 * a define, the text is cut into tokens, and the file-scope declarations and function bodies are
 * collected in a Stage. The writers then emit Metal text and fill a Names table that maps GLSL
 * names to their Metal access, which the body writer consults token by token. The table has to be
 * filled before the bodies are written, and the vertex stage has to be read and written before the
 * fragment stage, whose inputs and varyings struct are taken from the vertex outputs. Failure
 * travels as a false return through chains of &&, so later steps do not run on half-read input.
 */
#include "Tools/ShaderBuilder/MetalFromGlsl.h"

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
// ---- preprocessing ----

// Evaluates a conditional's expression: defined(X), defined X, !, &&, ||, parentheses, 0 and 1.
class Condition
{
public:
    // Keeps references to both arguments, so the text and the define set have to outlive the
    // object.
    Condition(const std::string& text, const std::set<std::string>& defined) : m_Text(text), m_Defined(defined) {}
    // True when the whole text was read as one expression. Leftover text counts as unreadable:
    // `defined(A) B` stops before B and is refused. Comments are still in the text at this point,
    // so one behind the condition counts as leftover too. The value means nothing when this
    // returns false.
    bool Evaluate(bool& value)
    {
        value = Or();
        Skip();
        return m_Ok && m_At == m_Text.size();
    }

private:
    void Skip()
    {
        while (m_At < m_Text.size() && std::isspace((unsigned char)m_Text[m_At]))
            ++m_At;
    }
    // Moves past the token only when it matches, so callers can try one operator after another.
    // The position stays at or below the text's size, which std::string::compare requires.
    bool Eat(const char* token)
    {
        Skip();
        const size_t n = std::strlen(token);
        if (m_Text.compare(m_At, n, token) != 0)
            return false;
        m_At += n;
        return true;
    }
    // Accepts a leading digit, so the literals 0 and 1 arrive here like identifiers. Returns an
    // empty string when the next character cannot belong to a name, and Unary then refuses the
    // text.
    std::string Name()
    {
        Skip();
        const size_t from = m_At;
        while (m_At < m_Text.size() && (std::isalnum((unsigned char)m_Text[m_At]) || m_Text[m_At] == '_'))
            ++m_At;
        return m_Text.substr(from, m_At - from);
    }
    // Lowest precedence, so `A || B && C` groups as A || (B && C): each operand is read by And,
    // which takes in the && chain first.
    bool Or()
    {
        bool v = And();
        // The call stands left of || on purpose: the right operand must be parsed even when v is
        // already true, or the short circuit would leave its text unread and Evaluate would report
        // leftover text. And does the same with &&.
        while (Eat("||"))
            v = And() || v;
        return v;
    }
    bool And()
    {
        bool v = Unary();
        while (Eat("&&"))
            v = Unary() && v;
        return v;
    }
    // Reads one operand. A failure is noted in m_Ok and parsing goes on with some value, since
    // Evaluate checks the flag at the end; no path sets the flag back to true.
    bool Unary()
    {
        if (Eat("!"))
            return !Unary();
        if (Eat("("))
        {
            const bool v = Or();
            m_Ok = m_Ok && Eat(")");
            return v;
        }
        const std::string name = Name();
        if (name == "defined")
        {
            const bool paren = Eat("(");
            const std::string what = Name();
            if (paren)
                m_Ok = m_Ok && Eat(")");
            m_Ok = m_Ok && !what.empty();
            return m_Defined.count(what) != 0;
        }
        if (name == "0" || name == "1")
            return name == "1";
        // Any other name or number is refused, not taken as 0 the way a C preprocessor would: `#if
        // FOO` has to be spelled `#if defined(FOO)`.
        m_Ok = false;
        return false;
    }

    const std::string& m_Text;
    const std::set<std::string>& m_Defined;
    size_t m_At = 0;
    bool m_Ok = true;
};

// The value of an #if, #elif, #ifdef or #ifndef line's condition.
bool EvaluateConditional(const std::string& directive, const std::string& rest, const std::set<std::string>& defined, bool& value,
                         std::string& error)
{
    // These two forms carry a full expression and can fail; #ifdef and #ifndef look up one name
    // and cannot.
    if (directive == "if" || directive == "elif")
    {
        Condition condition(rest, defined);
        if (!condition.Evaluate(value))
        {
            // `rest` still starts with the blank that followed the directive, so the message reads
            // like the source line.
            error = "a conditional the Metal programs cannot read: #" + directive + rest;
            return false;
        }
        return true;
    }
    std::istringstream name(rest);
    std::string what;
    name >> what;
    value = defined.count(what) != 0;
    if (directive == "ifndef")
        value = !value;
    return true;
}

// The stage's text: conditionals resolved with the record's defines and `stage`, #version and
// #define lines dropped. Defines with a value are refused (none of the content's has one).
class Preprocessor
{
public:
    // The stage's name is the first define, so the sections under `#ifdef VERTEX` or `#ifdef
    // FRAGMENT` select themselves.
    explicit Preprocessor(const std::string& stage) : defined{stage} {}

    // Handles the code line by line with state kept in the members, so one object serves one run.
    // `out` is written on success alone.
    bool Run(const std::string& code, std::string& out, std::string& error)
    {
        std::istringstream lines(code);
        std::ostringstream text;
        for (std::string line; std::getline(lines, line);)
        {
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] != '#')
            {
                // Text in a switched-off branch becomes an empty line.
                text << (active ? line : std::string()) << "\n";
                continue;
            }
            std::istringstream words(line.substr(first + 1));
            std::string directive;
            // Extraction skips blanks, so `#  ifdef X` reads as `ifdef` too; what follows the word
            // is left for getline as the directive's argument.
            words >> directive;
            std::string rest;
            std::getline(words, rest);
            bool blankLine = true;
            if (!Directive(directive, rest, blankLine, error))
                return false;
            if (blankLine)
                text << "\n";
        }
        if (!levels.empty())
        {
            error = "#if without #endif";
            return false;
        }
        out = text.str();
        return true;
    }

private:
    // One open conditional. `taken` tells whether some branch so far had a true condition, which
    // keeps later #elif and #else branches off; `parentActive` keeps the whole conditional off
    // inside a switched-off branch.
    struct Level
    {
        bool parentActive, taken, active;
    };

    // `blankLine`: whether an empty line stands in for the directive's.
    bool Directive(const std::string& directive, const std::string& rest, bool& blankLine, std::string& error)
    {
        // Conditionals are followed in switched-off text as well, or an inner #endif would close
        // the outer level. Their expressions are evaluated there too, so an unreadable one fails
        // even in a branch that is off.
        if (directive == "ifdef" || directive == "ifndef" || directive == "if")
            return OpenConditional(directive, rest, error);
        if (directive == "elif" || directive == "else")
            return NextBranch(directive, rest, error);
        if (directive == "endif")
            return CloseConditional(error);
        if (directive == "define")
        {
            blankLine = active;
            // A define in a switched-off branch is ignored and counts as success.
            return !active || Define(rest, error);
        }
        if (directive == "version" || directive == "extension")
        {
            blankLine = false;
            return true;
        }
        if (active)
        {
            error = "a directive the Metal programs cannot read: #" + directive;
            return false;
        }
        return true;
    }

    bool OpenConditional(const std::string& directive, const std::string& rest, std::string& error)
    {
        bool value = false;
        if (!EvaluateConditional(directive, rest, defined, value, error))
            return false;
        // Reads `active` while it still describes the surrounding text; the next line overwrites
        // it with this branch's state.
        levels.push_back({active, value, active && value});
        active = levels.back().active;
        return true;
    }

    bool NextBranch(const std::string& directive, const std::string& rest, std::string& error)
    {
        if (levels.empty())
        {
            error = "#" + directive + " without #if";
            return false;
        }
        Level& level = levels.back();
        // An #else behaves like an #elif whose condition is true.
        bool value = true;
        if (directive == "elif" && !EvaluateConditional(directive, rest, defined, value, error))
            return false;
        // Worked out before `taken` is updated, since a branch would otherwise shut itself off.
        // With A and B both defined, `#if defined(A)` gives taken = true, so a following `#elif
        // defined(B)` yields true && !true && true = false and stays off.
        level.active = level.parentActive && !level.taken && value;
        level.taken = level.taken || value;
        active = level.active;
        return true;
    }

    bool CloseConditional(std::string& error)
    {
        if (levels.empty())
        {
            error = "#endif without #if";
            return false;
        }
        active = levels.back().parentActive;
        levels.pop_back();
        return true;
    }

    // Records the name for later conditionals. No macro is ever expanded in the text, which is why
    // a define with a value has to be refused: its uses would stay in the code as unknown names.
    bool Define(const std::string& rest, std::string& error)
    {
        std::istringstream parts(rest);
        std::string name, more;
        parts >> name >> more;
        if (!more.empty())
        {
            error = "a define with a value: " + name;
            return false;
        }
        defined.insert(name);
        return true;
    }

    std::set<std::string> defined;
    std::vector<Level> levels;
    bool active = true;
};

bool Preprocess(const std::string& code, const std::string& stage, std::string& out, std::string& error)
{
    return Preprocessor(stage).Run(code, out, error);
}

// ---- tokens ----

struct Token
{
    enum Kind { kName, kNumber, kPunct } kind;
    std::string text;
};

// Cuts the text into names, numbers and punctuation and drops blanks and comments. A character of
// no other form becomes a punctuation token of its own, so an unclosed block comment is the one
// failure here. Tokens are never empty, which StageParser::at relies on.
bool Tokenize(const std::string& text, std::vector<Token>& tokens, std::string& error)
{
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (std::isspace((unsigned char)c))
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            // Stops on the line break itself, which the next round skips as a blank.
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
            {
                error = "an unclosed comment";
                return false;
            }
            i = end + 2;
            continue;
        }
        if (std::isalpha((unsigned char)c) || c == '_')
        {
            size_t j = i;
            while (j < text.size() && (std::isalnum((unsigned char)text[j]) || text[j] == '_'))
                ++j;
            tokens.push_back({Token::kName, text.substr(i, j - i)});
            i = j;
            continue;
        }
        if (std::isdigit((unsigned char)c) || (c == '.' && i + 1 < text.size() && std::isdigit((unsigned char)text[i + 1])))
        {
            // A sign belongs to the number right after an exponent letter: `1e-3` is one token,
            // while `2.0-x` ends at the minus because the character before it is 0. The first
            // character is a digit or a point, so text[j - 1] stays inside the number.
            size_t j = i;
            while (j < text.size() && (std::isalnum((unsigned char)text[j]) || text[j] == '.' ||
                                       ((text[j] == '+' || text[j] == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E'))))
                ++j;
            tokens.push_back({Token::kNumber, text.substr(i, j - i)});
            i = j;
            continue;
        }
        // Tried before single characters. IsAssignment depends on it: were `==` cut in two, a
        // comparison would look like an assignment to a stage global.
        static const char* const kTwo[] = {"&&", "||", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "++", "--"};
        bool two = false;
        for (const char* t : kTwo)
            if (text.compare(i, 2, t) == 0)
            {
                tokens.push_back({Token::kPunct, t});
                i += 2;
                two = true;
                break;
            }
        if (!two)
        {
            tokens.push_back({Token::kPunct, std::string(1, c)});
            ++i;
        }
    }
    return true;
}

// ---- declarations ----

struct Declared
{
    // `type` is the GLSL spelling; the writers translate it when they emit it.
    std::string type, name;
    int arraySize = 0;
    bool flat = false;
    int location = -1;  // layout(location = n), -1 when not given
};

// Both token lists are kept in GLSL and are translated when the function is written, once the
// stage's names are known.
struct Function
{
    std::string returnType, name;
    std::vector<Token> parameters; // between the parentheses
    std::vector<Token> body;       // between the braces
};

struct Stage
{
    // Kept in source order, which decides attribute indices, constant offsets and texture slots.
    std::vector<Declared> ins, outs, uniforms, constants;
    // Runs parallel to `constants`: entry c holds the tokens of the value of constants[c], so both
    // have to be appended together.
    std::vector<std::vector<Token>> constantValues;
    // Source order matters here too: WriteShared needs a helper's callees written before the
    // helper itself.
    std::vector<Function> functions;
};

bool IsPrecision(const std::string& s) { return s == "highp" || s == "mediump" || s == "lowp"; }

// The stage's file-scope declarations and functions, one declaration a step.
class StageParser
{
public:
    // Keeps references to the tokens, the stage and the error text; all three belong to the
    // caller.
    StageParser(const std::vector<Token>& t, Stage& stage, std::string& error) : t(t), stage(stage), error(error) {}

    // Takes one declaration per round from the cursor `i`, which the reading methods move past
    // what they consume. On failure the stage may already hold earlier declarations.
    bool Parse()
    {
        while (i < t.size())
        {
            if (at(i) == "precision")
            {
                SkipStatement();
                continue;
            }
            Qualifiers q;
            ReadQualifiers(q);
            // ReadQualifiers has consumed a layout of the form `layout(location = n)`, so one
            // still standing here has another form or position.
            if (at(i) == "struct" || at(i) == "layout")
            {
                error = "a " + at(i) + " declaration";
                return false;
            }
            if (i + 1 >= t.size() || t[i].kind != Token::kName || t[i + 1].kind != Token::kName)
            {
                error = "a declaration the Metal programs cannot read near '" + at(i) + "'";
                return false;
            }
            const std::string type = at(i), name = at(i + 1);
            i += 2;
            // A declaration is a function when a parenthesis follows its name and it has no
            // storage qualifier; everything else is read as variables.
            const bool read = q.storage.empty() && at(i) == "(" ? ReadFunction(type, name) : ReadVariables(q, type, name);
            if (!read)
                return false;
        }
        return true;
    }

private:
    struct Qualifiers
    {
        bool flat = false;
        int location = -1;
        std::string storage; // in, out, uniform, const or none
    };

    // Past the end this returns an empty text, which matches no token, so lookahead needs no
    // bounds check. Direct uses of t[k] do need one.
    const std::string& at(size_t k) const
    {
        static const std::string none;
        return k < t.size() ? t[k].text : none;
    }

    void SkipStatement()
    {
        while (i < t.size() && at(i) != ";")
            ++i;
        ++i;
    }

    void ReadQualifiers(Qualifiers& q)
    {
        // layout(location = n) before a fragment output: its colour attachment.
        if (at(i) == "layout" && at(i + 1) == "(" && at(i + 2) == "location" && at(i + 3) == "=" && i + 5 < t.size() &&
            t[i + 4].kind == Token::kNumber && at(i + 5) == ")")
        {
            q.location = std::atoi(at(i + 4).c_str());
            // Six tokens: layout, (, location, =, the number and the closing parenthesis.
            i += 6;
        }
        while (at(i) == "flat" || at(i) == "smooth" || IsPrecision(at(i)) || at(i) == "in" || at(i) == "out" || at(i) == "uniform" ||
               at(i) == "const")
        {
            // `smooth` and the precisions are read and dropped; `flat` is kept because
            // WriteVaryings marks the member with it.
            if (at(i) == "flat")
                q.flat = true;
            else if (!IsPrecision(at(i)) && at(i) != "smooth")
                q.storage = at(i);
            ++i;
        }
        while (IsPrecision(at(i)))
            ++i;
    }

    // The tokens from the open bracket at `i` to its match, both left out; `i` ends past the match.
    void ReadBracketed(const char* open, const char* close, std::vector<Token>& inside)
    {
        // Depth starts at 1 for the open bracket the cursor stands on. Inner pairs are copied
        // along: `(a * (b + c))` yields a * ( b + c ), and the outer close brings the depth to 0
        // before it could be copied.
        int depth = 1;
        for (++i; i < t.size() && depth > 0; ++i)
        {
            depth += at(i) == open ? 1 : at(i) == close ? -1 : 0;
            if (depth > 0)
                inside.push_back(t[i]);
        }
    }

    bool ReadFunction(const std::string& type, const std::string& name)
    {
        Function f;
        f.returnType = type;
        f.name = name;
        ReadBracketed("(", ")", f.parameters);
        // Refusing prototypes means a helper's definition stands before its callers, the order
        // WriteShared builds helperGlobals in.
        if (at(i) != "{")
        {
            error = "a function declaration without a body: " + name;
            return false;
        }
        ReadBracketed("{", "}", f.body);
        stage.functions.push_back(std::move(f));
        return true;
    }

    // One declaration may name several of one type: `uniform vec4 a, b;`.
    bool ReadVariables(const Qualifiers& q, const std::string& type, const std::string& name)
    {
        std::vector<Declared> names;
        std::string current = name;
        for (;;)
        {
            Declared d{type, current, 0, q.flat, q.location};
            if (at(i) == "[")
            {
                d.arraySize = std::atoi(at(i + 1).c_str());
                // The size has to be a literal: a name makes atoi return 0 and is refused like a
                // missing size.
                if (d.arraySize <= 0 || at(i + 2) != "]")
                {
                    error = "an array without a size: " + current;
                    return false;
                }
                i += 3;
            }
            names.push_back(d);
            // A constant stops after its first name, since its value has to be read before a comma
            // can mean anything.
            if (at(i) != "," || q.storage == "const" || i + 1 >= t.size() || t[i + 1].kind != Token::kName)
                break;
            current = at(i + 1);
            i += 2;
        }
        if (q.storage == "const" && at(i) == "=")
        {
            // Takes all tokens up to the semicolon. In `const float a = 1.0, b = 2.0;` the value
            // of a is `1.0 , b = 2.0`, and written back behind `constant float a =` it declares
            // both names again.
            std::vector<Token> value;
            for (++i; i < t.size() && at(i) != ";"; ++i)
                value.push_back(t[i]);
            stage.constants.push_back(names[0]);
            stage.constantValues.push_back(value);
            ++i;
            return true;
        }
        if (at(i) != ";")
        {
            error = "a declaration the Metal programs cannot read: " + current;
            return false;
        }
        ++i;
        return AddVariables(q, names);
    }

    // Sorts the names into the stage by storage. A constant without a value ends in the last
    // branch as well, as does a plain global: Metal has no mutable variables at program scope.
    bool AddVariables(const Qualifiers& q, const std::vector<Declared>& names)
    {
        for (const Declared& d : names)
        {
            if (q.storage == "in")
                stage.ins.push_back(d);
            else if (q.storage == "out")
                stage.outs.push_back(d);
            else if (q.location >= 0)
            {
                error = "a layout declaration of something but an output: " + d.name;
                return false;
            }
            else if (q.storage == "uniform")
                stage.uniforms.push_back(d);
            else
            {
                error = "a global variable: " + d.name;
                return false;
            }
        }
        return true;
    }

    const std::vector<Token>& t;
    Stage& stage;
    std::string& error;
    size_t i = 0;
};

bool ParseStage(const std::vector<Token>& t, Stage& stage, std::string& error)
{
    return StageParser(t, stage, error).Parse();
}

// ---- writing ----

bool MetalType(const std::string& glsl, std::string& metal)
{
    static const std::map<std::string, std::string> kTypes = {
        {"float", "float"},   {"vec2", "float2"},       {"vec3", "float3"},       {"vec4", "float4"},  {"int", "int"},
        {"ivec2", "int2"},    {"ivec3", "int3"},        {"ivec4", "int4"},        {"uint", "uint"},    {"uvec2", "uint2"},
        {"uvec3", "uint3"},   {"uvec4", "uint4"},       {"bool", "bool"},         {"bvec2", "bool2"},  {"bvec3", "bool3"},
        {"bvec4", "bool4"},   {"mat2", "float2x2"},     {"mat3", "float3x3"},     {"mat4", "float4x4"}, {"void", "void"}};
    // False for samplers and any other name outside the table; the body writer uses that answer to
    // tell type names from the rest.
    auto found = kTypes.find(glsl);
    if (found == kTypes.end())
        return false;
    metal = found->second;
    return true;
}

// Bytes and alignment of a constant-block member in Metal's layout.
bool ConstantLayout(const std::string& glsl, int& size, int& align, int& columns, bool& matrix)
{
    // `columns` counts a vector's components, or a matrix's columns. The two vec3 values follow
    // Metal's float3, which occupies 16 bytes, not 12: a float declared after a vec3 at offset 0
    // lands at 16. A type not listed, such as bool, mat3 or an unsigned vector, is refused as a
    // uniform.
    matrix = false;
    if (glsl == "float" || glsl == "int" || glsl == "uint")
        size = align = 4, columns = 1;
    else if (glsl == "vec2" || glsl == "ivec2")
        size = align = 8, columns = 2;
    else if (glsl == "vec3" || glsl == "ivec3")
        size = align = 16, columns = 3;
    else if (glsl == "vec4" || glsl == "ivec4")
        size = align = 16, columns = 4;
    else if (glsl == "mat4")
        size = 64, align = 16, columns = 4, matrix = true;
    else
        return false;
    return true;
}

// Names that stop the translation wherever they appear in a body or a parameter list, as a
// variable's name too. `out` and `inout` are caught when a helper's parameters are written, as
// stage globals and parameters travel by value here.
const std::set<std::string>& Refused()
{
    static const std::set<std::string> kRefused = {"mod", "textureProj", "texelFetch", "textureGrad", "gl_FrontFacing",
                                                    "gl_PointSize", "gl_VertexID", "gl_InstanceID", "mat2", "inout", "out",
                                                    "sampler3D", "matrixCompMult", "atan", "struct", "while", "switch"};
    return kRefused;
}

// GLSL's component-wise comparisons: Metal compares vectors with the operators, which the Metal
// layer's GLSL cannot, so each becomes a helper of ours comparing component by component.
const std::map<std::string, std::string>& Comparisons()
{
    static const std::map<std::string, std::string> kOperators = {{"lessThan", "<"},   {"lessThanEqual", "<="},
                                                                  {"greaterThan", ">"}, {"greaterThanEqual", ">="},
                                                                  {"equal", "=="},      {"notEqual", "!="}};
    return kOperators;
}

// The helpers of the comparisons `used`, for float and int vectors of 2 to 4 components.
std::string ComparisonHelpers(const std::set<std::string>& used)
{
    // For lessThan the first line reads `bool2 m_lessThan(float2 a, float2 b) { return bool2(a.x <
    // b.x, a.y < b.y); }`. Each name gets six overloads, two scalar types by three widths, and
    // Metal picks one by the argument types.
    std::ostringstream s;
    for (const std::string& name : used)
        for (const char* scalar : {"float", "int"})
            for (int n = 2; n <= 4; ++n)
            {
                s << "bool" << n << " m_" << name << "(" << scalar << n << " a, " << scalar << n << " b) { return bool" << n << "(";
                for (int c = 0; c < n; ++c)
                    s << (c ? ", " : "") << "a." << "xyzw"[c] << " " << Comparisons().at(name) << " b." << "xyzw"[c];
                s << "); }\n";
            }
    return s.str();
}

// A shadow sampler's read: GLSL's coordinate carries the reference depth as its third component.
const char* const kCompareHelper =
    "float m_compare(depth2d<float> t, sampler s, float3 c) { return t.sample_compare(s, c.xy, c.z); }\n";

// What the body writer knows about a stage's names. The stage writers fill it before any body is
// written; helperGlobals and comparisons grow while bodies are written.
struct Names
{
    std::map<std::string, std::string> replace; // identifier -> its Metal access
    std::map<std::string, std::string> types;   // identifier -> its GLSL type, for helpers that read it
    // Samplers are kept out of `replace`, because each becomes two Metal parameters, the texture
    // and its `_smp` sampler.
    std::set<std::string> samplers;             // shadow samplers among them
    std::set<std::string> shadowSamplers;
    // Mutable because BodyWriter holds the table as const and still has to note the calls it
    // meets. The set is complete after the last body, which is when WithHelpers reads it.
    mutable std::set<std::string> comparisons;  // the comparisons the bodies call
    std::string fragmentOutput;         // the one output, or the outputs' struct
    std::set<std::string> fragmentOutputs;  // the outputs' names
    // Helper -> the uniforms and varyings it reads, its callees' included: Metal helpers see
    // no stage globals, so each takes them as trailing parameters and every call passes them.
    std::map<std::string, std::vector<std::string>> helperGlobals;
};

bool IsAssignment(const std::string& op)
{
    return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "++" || op == "--";
}

// The operator after the name at `i` and its member selections (`n.xy =`).
const std::string& OperatorAfter(const std::vector<Token>& body, size_t i)
{
    static const std::string kNone;
    // For `n.xy += 1` the loop steps over `.` and `xy` and returns `+=`.
    size_t j = i + 1;
    while (j + 1 < body.size() && body[j].text == "." && body[j + 1].kind == Token::kName)
        j += 2;
    return j < body.size() ? body[j].text : kNone;
}

// Writes one body's tokens in Metal, a step per form of token; each step answers whether the
// token at `i` was its form (and then wrote it, moving `i` past what it consumed, or failed).
class BodyWriter
{
public:
    // `main` tells the stage's main from helpers: main reaches stage globals through their Metal
    // access, helpers by the plain names of their added parameters.
    BodyWriter(const std::vector<Token>& body, const Names& names, bool main, bool vertex, std::string& error)
        : body(body), names(names), main(main), vertex(vertex), error(error)
    {
    }

    bool Write(std::string& out)
    {
        for (size_t i = 0; i < body.size(); ++i)
        {
            const Token& tok = body[i];
            // The order matters: a helper call and mat3 of a mat4 have to be seen before the steps
            // for plain names, which would write the helper without its extra arguments and mat3
            // as an ordinary type. After a step the loop's own ++i passes the last token it
            // consumed.
            if (WriteParenthesisOrLevel(i) || WriteHelperCall(i) || WriteMat3OfMat4(i) ||
                (tok.kind == Token::kName && (WriteRefusedOrSkipped(i) || WriteBuiltin(i) || WriteIdentifier(i))))
            {
                if (failed)
                    return false;
                continue;
            }
            if (tok.kind == Token::kNumber)
            {
                // Metal reads 1e3 and 1.0 as GLSL does; only a trailing 'u' or 'f' is kept as it is.
                s << tok.text << " ";
                continue;
            }
            s << tok.text << (tok.text == ";" || tok.text == "{" || tok.text == "}" ? "\n" : " ");
        }
        out = s.str();
        return true;
    }

private:
    // Returns true, which to Write means the token was handled; Write then looks at `failed` and
    // stops. Returning false would let the next step write the token.
    bool Fail(const std::string& why)
    {
        error = why;
        failed = true;
        return true;
    }

    bool CallFollows(size_t i) const { return i + 1 < body.size() && body[i + 1].text == "("; }

    // Parentheses, with what a helper call passes on at its close, and a textureLod's level.
    bool WriteParenthesisOrLevel(size_t i)
    {
        const Token& tok = body[i];
        // `textureLod(t, uv, 2.0)` becomes `t.sample(t_smp, uv, level(2.0))`. WriteBuiltin left
        // one entry in `calls` and the depth 1 in lodCalls, so the comma after uv opens `level(`.
        // A comma inside a nested `vec2(a, b)` comes at depth 2 and passes unchanged.
        if (tok.text == "," && !lodCalls.empty() && lodCalls.back() == calls.size())
        {
            s << ", level( ";
            lodCalls.pop_back();
            return true;
        }
        if (tok.text == "(")
        {
            calls.push_back(std::move(pending));
            // A moved-from string has an unspecified value, so it is emptied explicitly; otherwise
            // a later parenthesis could repeat the arguments.
            pending.clear();
            s << "( ";
            return true;
        }
        if (tok.text == ")" && !calls.empty())
        {
            // The entry is what has to stand before this parenthesis: the globals of a helper
            // call, the extra close of `level(`, or nothing.
            s << calls.back() << ") ";
            calls.pop_back();
            return true;
        }
        return false;
    }

    // A call of a helper that reads stage globals: they are kept for its closing parenthesis.
    bool WriteHelperCall(size_t i)
    {
        const Token& tok = body[i];
        if (tok.kind != Token::kName || !CallFollows(i))
            return false;
        auto helper = names.helperGlobals.find(tok.text);
        if (helper == names.helperGlobals.end() || helper->second.empty())
            return false;
        // Without arguments of its own the call must not start with a comma: with the uniform c,
        // `shade()` becomes `shade(cb.c)` and `shade(x)` becomes `shade(x, cb.c)`.
        const bool noArguments = i + 2 < body.size() && body[i + 2].text == ")";
        for (const std::string& g : helper->second)
        {
            // Main passes the Metal access, while a helper passes on its own trailing parameter,
            // which carries the global's plain name. The lookup cannot miss, since WriteShared
            // lists names found in `replace` or `samplers` alone.
            const std::string argument = names.samplers.count(g) ? g + " , " + g + "_smp" : main ? names.replace.at(g) : g;
            pending += (pending.empty() && noArguments ? "" : ", ") + argument + " ";
        }
        s << tok.text << " ";
        return true;
    }

    bool WriteMat3OfMat4(size_t& i)
    {
        const Token& tok = body[i];
        if (tok.kind != Token::kName || tok.text != "mat3" || !CallFollows(i))
            return false;
        // A mat4's upper-left 3 x 3 (a normal's matrix): Metal builds it from three columns.
        // Any other single argument has no Metal constructor we can write without its type.
        size_t close = i + 2;
        // Counts the commas of this call alone, as nested calls lie deeper. A mat3 of several
        // arguments is left to the type step, which writes it as float3x3.
        int depth = 1, commas = 0;
        for (; close < body.size() && depth > 0; ++close)
        {
            depth += body[close].text == "(" ? 1 : body[close].text == ")" ? -1 : 0;
            commas += depth == 1 && body[close].text == "," ? 1 : 0;
        }
        if (commas != 0)
            return false;
        auto type = names.types.find(i + 2 < body.size() ? body[i + 2].text : std::string());
        // The loop ends one past the closing parenthesis, so i + 4 means exactly one token between
        // the parentheses: mat3, (, m and ) stand at i to i + 3.
        if (close != i + 4 || type == names.types.end() || type->second != "mat4")
            return Fail("'mat3' of one argument other than a mat4 uniform, input or varying");
        const std::string& m = body[i + 2].text;
        auto access = names.replace.find(m);
        const std::string a = main && access != names.replace.end() ? access->second : m;
        s << "float3x3 ( " << a << " [ 0 ] . xyz , " << a << " [ 1 ] . xyz , " << a << " [ 2 ] . xyz ) ";
        // Lands on the closing parenthesis. Both parentheses are consumed here, so `calls` has no
        // entry for them.
        i += 3;
        return true;
    }

    // Names Metal refuses, qualifiers it has no use for, and GLSL types written as Metal's.
    bool WriteRefusedOrSkipped(size_t i)
    {
        const Token& tok = body[i];
        if (Refused().count(tok.text))
            return Fail("'" + tok.text + "' is outside what the Metal shader layer compiles");
        // Parameters arrive by value in Metal anyway, so a helper's `in` can go.
        if (IsPrecision(tok.text) || (!main && tok.text == "in"))
            return true;
        std::string type;
        if (!MetalType(tok.text, type))
            return false;
        s << type << " ";
        return true;
    }

    // GLSL's built-in functions and statements that Metal spells another way.
    bool WriteBuiltin(size_t& i)
    {
        const Token& tok = body[i];
        // The sampler has to be a plain name right after the parenthesis. Any other form falls
        // through, and WriteIdentifier refuses the sampler when it reaches it.
        if ((tok.text == "texture" || tok.text == "textureLod") && i + 3 < body.size() && body[i + 1].text == "(" &&
            names.samplers.count(body[i + 2].text) && body[i + 3].text == ",")
        {
            const std::string& t = body[i + 2].text;
            const bool shadow = names.shadowSamplers.count(t) != 0;
            if (shadow && tok.text == "textureLod")
                return Fail("'textureLod' of a shadow sampler");
            if (shadow)
                s << "m_compare(" << t << ", " << t << "_smp, ";
            else
                s << t << ".sample(" << t << "_smp, ";
            // The call's parenthesis, consumed here; a level argument closes its own.
            calls.emplace_back(tok.text == "textureLod" ? ") " : "");
            // Stored after the push, so the depth includes this call's own parenthesis.
            if (tok.text == "textureLod")
                lodCalls.push_back(calls.size());
            i += 3;
            return true;
        }
        if (tok.text == "dFdx" || tok.text == "dFdy" || tok.text == "fwidth")
        {
            if (vertex)
                return Fail("'" + tok.text + "' in the vertex stage");
            // Metal's rows and GL's run from the target's memory row 0 alike (as gl_FragCoord's).
            s << (tok.text == "dFdx" ? "dfdx" : tok.text == "dFdy" ? "dfdy" : "fwidth") << " ";
            return true;
        }
        // Requires a call, so a variable named `equal` keeps its name.
        if (Comparisons().count(tok.text) && CallFollows(i))
        {
            names.comparisons.insert(tok.text);
            s << "m_" << tok.text << " ";
            return true;
        }
        // The size of level 0 only: Metal's get_width and get_height take the level apart.
        if (tok.text == "textureSize" && i + 5 < body.size() && body[i + 1].text == "(" && names.samplers.count(body[i + 2].text) &&
            body[i + 3].text == "," && body[i + 4].text == "0" && body[i + 5].text == ")")
        {
            const std::string& t = body[i + 2].text;
            s << "int2 ( " << t << ".get_width() , " << t << ".get_height() ) ";
            i += 5;
            return true;
        }
        if (tok.text == "textureSize")
            return Fail("'textureSize' of a level other than 0");
        if (tok.text == "discard")
        {
            s << "discard_fragment()";
            return true;
        }
        if (tok.text == "inversesqrt")
        {
            s << "rsqrt";
            return true;
        }
        return false;
    }

    // Every other name: main's return, the stage globals (read by helpers only as parameters),
    // and the body's own names as they are.
    bool WriteIdentifier(size_t i)
    {
        const Token& tok = body[i];
        if (tok.text == "return" && main)
        {
            // GLSL's main returns nothing, but the Metal entry function returns its outputs, so an
            // early `return;` becomes `return vout;` or returns the fragment's colour. The
            // semicolon comes from the body itself.
            s << (vertex ? "return vout" : "return " + names.fragmentOutput);
            if (i + 1 < body.size() && body[i + 1].text != ";")
                return Fail("main returns a value");
            return true;
        }
        // Any mention is refused, reading included: the outputs are locals of the entry function,
        // and helpers do not receive them. In the vertex stage both names are unset and match
        // nothing.
        if (!main && (tok.text == names.fragmentOutput || names.fragmentOutputs.count(tok.text)))
            return Fail("a helper function writes '" + tok.text + "'");
        auto found = names.replace.find(tok.text);
        if (found != names.replace.end())
        {
            if (main)
            {
                s << found->second << " ";
                return true;
            }
            // Passed in by value: a helper may read a stage global, not write it.
            if (IsAssignment(OperatorAfter(body, i)) || (i > 0 && (body[i - 1].text == "++" || body[i - 1].text == "--")))
                return Fail("a helper function writes '" + tok.text + "'");
            s << tok.text << " ";
            return true;
        }
        // This also covers a sampler handed to a helper as an argument; a helper has to name the
        // sampler itself, and then receives it as an added parameter.
        if (names.samplers.count(tok.text))
            return Fail("a sampler used outside texture(): " + tok.text);
        s << tok.text << " ";
        return true;
    }

    const std::vector<Token>& body;
    const Names& names;
    const bool main;
    const bool vertex;
    std::string& error;
    bool failed = false;
    std::ostringstream s;
    // One entry per open parenthesis: at a helper call's, the stage globals it passes on, written
    // at the matching close.
    std::vector<std::string> calls;
    // A textureLod's parenthesis depth: its next comma at that depth starts the level argument.
    std::vector<size_t> lodCalls;
    // Arguments queued by WriteHelperCall for the parenthesis that comes next; empty at any other
    // time.
    std::string pending;
};

// The body's tokens in Metal; `helper` bodies may name only their own parameters and locals.
bool WriteBody(const std::vector<Token>& body, const Names& names, bool main, bool vertex, std::string& out, std::string& error)
{
    return BodyWriter(body, names, main, vertex, error).Write(out);
}

// The engine's channel for a vertex input, or -1, on which WriteVertex fails. The four texture
// coordinate sets rely on their channel constants being consecutive: `_glesMultiTexCoord2` gives
// kShaderChannelTexCoord0 + 2.
int AttributeChannel(const std::string& name)
{
    if (name == "_glesVertex")
        return kShaderChannelVertex;
    if (name == "_glesColor")
        return kShaderChannelColor;
    if (name == "_glesNormal")
        return kShaderChannelNormal;
    if (name == "_glesTANGENT")
        return kShaderChannelTangent;
    for (int i = 0; i < 4; ++i)
        if (name == "_glesMultiTexCoord" + std::to_string(i))
            return kShaderChannelTexCoord0 + i;
    return -1;
}

// A sampler type missing here is treated as a plain uniform and refused by WriteConstants.
bool IsSampler(const std::string& glsl) { return glsl == "sampler2D" || glsl == "samplerCube" || glsl == "sampler2DShadow"; }

// The Metal texture a GLSL sampler reads.
std::string TextureType(const std::string& glsl)
{
    return glsl == "samplerCube" ? "texturecube<float>" : glsl == "sampler2DShadow" ? "depth2d<float>" : "texture2d<float>";
}

// The helpers the bodies called (comparisons, shadow reads) after the program's first line.
std::string WithHelpers(const std::string& code, const Names& names)
{
    std::string helpers = ComparisonHelpers(names.comparisons) + (names.shadowSamplers.empty() ? "" : kCompareHelper);
    // The first line is `using namespace metal;` in both stages. The helpers have to follow it,
    // since they use Metal's types unqualified, and have to stand before the functions that call
    // them.
    const size_t line = code.find('\n') + 1;
    return code.substr(0, line) + helpers + code.substr(line);
}

// Constants at file scope and helper functions, shared by both stages' text.
bool WriteShared(const Stage& stage, Names& names, bool vertex, std::ostringstream& s, std::string& error)
{
    for (size_t c = 0; c < stage.constants.size(); ++c)
    {
        std::string type, value;
        if (!MetalType(stage.constants[c].type, type) || stage.constants[c].arraySize != 0)
        {
            error = "a constant of type " + stage.constants[c].type;
            return false;
        }
        // An empty table, because a file-scope constant cannot read uniforms, varyings or
        // samplers.
        if (!WriteBody(stage.constantValues[c], Names(), false, false, value, error))
            return false;
        s << "constant " << type << " " << stage.constants[c].name << " = " << value << ";\n";
    }
    for (const Function& f : stage.functions)
    {
        if (f.name == "main")
            continue;
        std::string type, parameters, body;
        if (!MetalType(f.returnType, type))
        {
            error = "a helper returning " + f.returnType;
            return false;
        }
        // `own` holds the tokens of the parameter list, so a parameter named like a uniform hides
        // it and no global is added for it.
        std::set<std::string> own, globals;
        for (const Token& t : f.parameters)
            own.insert(t.text);
        for (const Token& t : f.body)
        {
            if (t.kind != Token::kName || own.count(t.text))
                continue;
            if (names.replace.count(t.text) || names.samplers.count(t.text))
                globals.insert(t.text);
            auto callee = names.helperGlobals.find(t.text);
            // Passes a callee's globals up, so the caller has them to hand on: if f calls g and g
            // reads c, f gets a parameter c as well.
            if (callee != names.helperGlobals.end())
                globals.insert(callee->second.begin(), callee->second.end());
        }
        if (!WriteBody(f.parameters, names, false, vertex, parameters, error) || !WriteBody(f.body, names, false, vertex, body, error))
            return false;
        // The added parameters and the list stored in helperGlobals both come from this sorted
        // set, which keeps calls and definition in the same order.
        for (const std::string& g : globals)
        {
            std::string globalType;
            auto declared = names.types.find(g);
            if (declared != names.types.end() && names.samplers.count(g))
                globalType = TextureType(declared->second) + " " + g + ", sampler " + g + "_smp";
            else if (declared == names.types.end() || !MetalType(declared->second, globalType))
            {
                error = "a helper function reads '" + g + "'";
                return false;
            }
            const std::string parameter = names.samplers.count(g) ? globalType : globalType + " " + g;
            // An empty list and `(void)` are replaced rather than extended, as `void, float4 c`
            // would not compile.
            if (parameters.find_first_not_of(" ") == std::string::npos || parameters == "void ")
                parameters = parameter;
            else
                parameters += ", " + parameter;
        }
        names.helperGlobals[f.name] = std::vector<std::string>(globals.begin(), globals.end());
        s << type << " " << f.name << "(" << parameters << ")\n{\n" << body << "}\n";
    }
    return true;
}

// Lays out the stage's non-sampler uniforms as one struct and records each member's offset for the
// engine, so offsets and member order must match what Metal computes from the struct's text.
bool WriteConstants(const Stage& stage, const char* structName, MetalStageProgram& program, Names& names, std::ostringstream& s,
                    std::string& error)
{
    int offset = 0;
    std::ostringstream members;
    for (const Declared& u : stage.uniforms)
    {
        if (IsSampler(u.type))
            continue;
        int size = 0, align = 0, columns = 0;
        bool matrix = false;
        std::string type;
        if (!ConstantLayout(u.type, size, align, columns, matrix) || !MetalType(u.type, type))
        {
            error = "a uniform of type " + u.type + ": " + u.name;
            return false;
        }
        if (u.arraySize > 0)
        {
            error = "a uniform array: " + u.name;
            return false;
        }
        // Rounds up to the member's alignment. For float, vec2, vec3, float the offsets are 0, (4
        // + 7) / 8 * 8 = 8, 16 and 32; the end, 36, then gives a block of (36 + 15) / 16 * 16 = 48
        // bytes.
        offset = (offset + align - 1) / align * align;
        program.values.push_back({u.name, offset, columns, matrix});
        members << "    " << type << " " << u.name << ";\n";
        names.replace[u.name] = "cb." + u.name;
        names.types[u.name] = u.type;
        offset += size;
    }
    // Without such uniforms constantBytes stays 0, and the entry functions leave out the `cb`
    // parameter.
    if (offset == 0)
        return true;
    program.constantBytes = (offset + 15) / 16 * 16;
    s << "struct " << structName << "\n{\n" << members.str() << "};\n";
    return true;
}

// Both stages write this struct from the vertex outputs, so its members agree on either side.
// MetalType's answer can be ignored, since WriteVertex has refused unknown types before this runs.
void WriteVaryings(const Stage& vertexStage, std::ostringstream& s)
{
    s << "struct Varyings\n{\n    float4 gl_Position_ [[position]];\n";
    for (const Declared& v : vertexStage.outs)
    {
        std::string type;
        MetalType(v.type, type);
        s << "    " << type << " " << v.name << (v.flat ? " [[flat]]" : "") << ";\n";
    }
    s << "};\n";
}

// The constants and helpers into `s`, and main's body in Metal into `body`.
bool WriteSharedAndMain(const Stage& stage, Names& names, bool vertex, std::ostringstream& s, std::string& body, std::string& error)
{
    // Constants and helpers go straight into `s`, ahead of the entry function. Main's body is
    // returned apart because the caller still has to write the signature and the outputs around
    // it.
    if (!WriteShared(stage, names, vertex, s, error))
        return false;
    for (const Function& f : stage.functions)
        if (f.name == "main")
            return WriteBody(f.body, names, true, vertex, body, error);
    error = "no main";
    return false;
}

bool WriteVertex(const Stage& stage, MetalStageProgram& program, std::string& error)
{
    std::ostringstream s;
    s << "using namespace metal;\n";
    Names names;
    if (!WriteConstants(stage, "VertexGlobals", program, names, s, error))
        return false;
    s << "struct VertexInputs\n{\n";
    for (size_t a = 0; a < stage.ins.size(); ++a)
    {
        const Declared& in = stage.ins[a];
        std::string type;
        const int channel = AttributeChannel(in.name);
        if (channel < 0 || !MetalType(in.type, type))
        {
            error = "a vertex input the engine has no channel for: " + in.name;
            return false;
        }
        // Entry a is the channel of attribute a: both follow the order of declaration, and a
        // layout location on an input is not used.
        program.attributeChannels.push_back(channel);
        s << "    " << type << " " << in.name << " [[attribute(" << a << ")]];\n";
        names.replace[in.name] = "vin." + in.name;
        names.types[in.name] = in.type;
    }
    s << "};\n";
    for (const Declared& v : stage.outs)
    {
        std::string type;
        if (!MetalType(v.type, type) || v.arraySize)
        {
            error = "a vertex output of type " + v.type;
            return false;
        }
        names.replace[v.name] = "vout." + v.name;
        names.types[v.name] = v.type;
    }
    for (const Declared& u : stage.uniforms)
        if (IsSampler(u.type))
        {
            error = "the vertex stage samples a texture";
            return false;
        }
    // Treated like any other output, so main writes it through `vout` while a helper may read it
    // but not assign it.
    names.replace["gl_Position"] = "vout.gl_Position_";
    names.types["gl_Position"] = "vec4";
    WriteVaryings(stage, s);
    std::string body;
    if (!WriteSharedAndMain(stage, names, true, s, body, error))
        return false;
    s << "vertex Varyings xlatMtlMain(VertexInputs vin [[stage_in]]"
      << (program.constantBytes ? ", constant VertexGlobals& cb [[buffer(0)]]" : "") << ")\n{\n    Varyings vout;\n"
      << body << "    return vout;\n}\n";
    program.code = WithHelpers(s.str(), names);
    return true;
}

bool WriteFragment(const Stage& stage, const Stage& vertexStage, MetalStageProgram& program, std::string& error)
{
    std::ostringstream s;
    s << "using namespace metal;\n";
    Names names;
    if (!WriteConstants(stage, "FragmentGlobals", program, names, s, error))
        return false;
    WriteVaryings(vertexStage, s);
    // Each input has to match a vertex output by name and type, since `fin` is the struct built
    // from those outputs. Vertex outputs the fragment stage does not read are fine.
    for (const Declared& in : stage.ins)
    {
        bool found = false;
        for (const Declared& out : vertexStage.outs)
            found = found || (out.name == in.name && out.type == in.type);
        if (!found)
        {
            error = "a fragment input the vertex stage does not write: " + in.name;
            return false;
        }
        names.replace[in.name] = "fin." + in.name;
        names.types[in.name] = in.type;
    }
    // One output is the function's colour; outputs at layout locations are the colour
    // attachments of a struct's [[color(n)]] members.
    const bool attachments = stage.outs.size() > 1 || (!stage.outs.empty() && stage.outs[0].location > 0);
    std::set<int> locations;
    for (const Declared& out : stage.outs)
    {
        const int location = out.location < 0 ? 0 : out.location;
        // With several outputs each needs its own location, from 0 to 7. The insert comes last and
        // fails on a duplicate.
        if (out.type != "vec4" || out.arraySize || (attachments && out.location < 0) || location > 7 || !locations.insert(location).second)
        {
            error = "a fragment output the Metal programs cannot write: " + out.name;
            return false;
        }
    }
    // Has to come before the lines below, which read outs[0].
    if (stage.outs.empty())
    {
        error = "a fragment stage without one vec4 output";
        return false;
    }
    // Starts at zero, so a path through main that leaves the colour unwritten still returns a
    // defined value.
    std::string outputs = "    float4 " + stage.outs[0].name + " = float4(0.0);\n";
    names.fragmentOutput = stage.outs[0].name;
    if (attachments)
    {
        s << "struct FragmentOutputs\n{\n";
        outputs = "    FragmentOutputs fout;\n";
        for (const Declared& out : stage.outs)
        {
            s << "    float4 " << out.name << " [[color(" << out.location << ")]];\n";
            outputs += "    fout." + out.name + " = float4(0.0);\n";
            names.replace[out.name] = "fout." + out.name;
            names.fragmentOutputs.insert(out.name);
        }
        s << "};\n";
        names.fragmentOutput = "fout";
    }
    // The fragment's window position: Metal's and GL's both count rows from the target's memory
    // row 0 (Metal's top row, GL's bottom one), so it passes as it is.
    names.replace["gl_FragCoord"] = "fin.gl_Position_";
    // The type lets WriteShared add gl_FragCoord as a float4 parameter to helpers that read it.
    names.types["gl_FragCoord"] = "vec4";
    std::string textures;
    for (const Declared& u : stage.uniforms)
    {
        if (!IsSampler(u.type))
            continue;
        // Slots count samplers in declaration order, and texture and sampler state share the
        // number. The names have to be registered before the bodies are written below, or
        // texture() calls would not be recognised.
        const int slot = (int)program.textures.size();
        const bool cube = u.type == "samplerCube";
        program.textures.push_back({u.name, slot, cube});
        names.samplers.insert(u.name);
        if (u.type == "sampler2DShadow")
            names.shadowSamplers.insert(u.name);
        names.types[u.name] = u.type;
        textures += ", " + TextureType(u.type) + " " + u.name + " [[texture(" + std::to_string(slot) + ")]], sampler " + u.name +
                    "_smp [[sampler(" + std::to_string(slot) + ")]]";
    }
    std::string body;
    if (!WriteSharedAndMain(stage, names, false, s, body, error))
        return false;
    s << "fragment " << (attachments ? "FragmentOutputs" : "float4") << " xlatMtlMain(Varyings fin [[stage_in]]"
      << (program.constantBytes ? ", constant FragmentGlobals& cb [[buffer(0)]]" : "") << textures << ")\n{\n"
      << outputs << body << "    return " << names.fragmentOutput << ";\n}\n";
    program.code = WithHelpers(s.str(), names);
    return true;
}

// Reads one stage out of the common source. The stage copies the tokens it keeps, so the local
// text and token list can go when this returns.
bool ReadStage(const std::string& code, const char* name, Stage& stage, std::string& error)
{
    std::string text;
    std::vector<Token> tokens;
    return Preprocess(code, name, text, error) && Tokenize(text, tokens, error) && ParseStage(tokens, stage, error);
}
}

bool MakeMetalPrograms(const std::string& glslCode, MetalStageProgram& vertex, MetalStageProgram& fragment, std::string& error)
{
    // Cleared first, because the writers append to the lists inside.
    vertex = MetalStageProgram();
    fragment = MetalStageProgram();
    Stage vertexStage, fragmentStage;
    // On failure `error` holds the reason, and the vertex program may already be filled while the
    // fragment one is not, so neither should be used unless this returns true.
    return ReadStage(glslCode, "VERTEX", vertexStage, error) && ReadStage(glslCode, "FRAGMENT", fragmentStage, error) &&
           WriteVertex(vertexStage, vertex, error) && WriteFragment(fragmentStage, vertexStage, fragment, error);
}
