/*
 * Turns the source of a Metal shader library into GLSL ES 3.00 programs, with a record of the
 * constants, textures, attributes and colour outputs that go with each. TranslateMetalLibrary
 * builds a Translator, whose constructor splits the source into tokens; Run then parses the whole
 * file before EmitStage writes a program for any stage. Function bodies and constants are kept as
 * ranges of token indexes, so the token list must stay unchanged once built. Constructs the
 * scanner, parser or emitter refuses throw a Failure, which TranslateMetalLibrary catches and
 * turns into a false return with a reason.
 */
#include "External/MetalLayer/MetalShaderTranslator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

// The translation runs in three steps: tokens, the file-scope declarations (structs, constants,
// helpers, stage functions), then one GLSL program per stage function whose body is the Metal
// body with its tokens mapped, called from a generated main that gathers inputs and constants.

namespace
{
// One lexical unit of the source. Constants and function bodies are remembered as indexes into the
// list of these and mapped to GLSL from there.
struct Token
{
    enum Kind
    {
        kIdent,
        kNumber,
        kPunct,
        kAttr,  // [[ ... ]]: text holds what is inside
        // Sentinel that closes the list, with empty text. Parsing loops test for it so that an
        // unclosed construct ends in an error instead of running on.
        kEnd,
    };
    Kind kind;
    std::string text;
    // Line the token starts on, counted from 1; it ends up in the text of a Failure.
    int line;
};

// Thrown by Fail from any depth of the scan, parse or emission and caught once, in
// TranslateMetalLibrary, so the methods between need no error returns.
struct Failure
{
    std::string reason;
};

// Being marked noreturn lets methods that return a value, such as EmitTextureCall and AttrNumber's
// callers, end a path here without a return statement.
[[noreturn]] void Fail(int line, const std::string& what)
{
    throw Failure{"line " + std::to_string(line) + ": " + what};
}

// One scanner loop over the characters, kept whole: each branch is one kind of token, tried in
// the order that decides between them, and the branches share the cursor and line they advance.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    const size_t n = s.size();
    // True until something other than whitespace is met on the line, so an indented # still opens
    // a preprocessor line while a # later in the line is refused as an unexpected character.
    bool lineStart = true;
    while (i < n)
    {
        const char c = s[i];
        if (c == '\n')
        {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        if (c == '#' && lineStart)  // preprocessor lines: #include, #pragma
        {
            // Stops on the newline without taking it, so the newline branch above still counts the
            // line and sets lineStart again.
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/')
        {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*')
        {
            i += 2;
            // A comment with no end runs to the last character; the step of 2 after the loop then
            // puts i past n, which ends the outer loop. Newlines are counted here because the
            // newline branch doesn't see them.
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/'))
            {
                if (s[i] == '\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        if (isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            size_t j = i;
            while (j < n && (isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            out.push_back({Token::kIdent, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        // A dot opens a number only when a digit follows: .5 is one number, while the dot in uv.x
        // falls through to the punctuation below.
        if (isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && isdigit(static_cast<unsigned char>(s[i + 1]))))
        {
            size_t j = i;
            // Hex needs its own path because e and f are digits there: in 0x1e+2 the plus is an
            // operator, and the F of 0x1F must not be cut off as a suffix.
            const bool hex = c == '0' && j + 1 < n && (s[j + 1] == 'x' || s[j + 1] == 'X');
            if (hex)
                j += 2;
            // A sign belongs to the number only straight after an exponent letter, so 1e-3 is one
            // token and 1-3 is three.
            while (j < n && (isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                             ((s[j] == '+' || s[j] == '-') && !hex && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
                ++j;
            // The u of an unsigned literal is taken by the loop as well and stays, since GLSL ES
            // 3.00 writes it the same way. Only float and half suffixes go: 1.0f becomes 1.0.
            std::string num = s.substr(i, j - i);
            // Metal's float and half suffixes; GLSL takes the bare literal.
            if (!hex && !num.empty() && (num.back() == 'f' || num.back() == 'F' || num.back() == 'h' || num.back() == 'H'))
                num.pop_back();
            out.push_back({Token::kNumber, num, line});
            i = j;
            continue;
        }
        if (c == '[' && i + 1 < n && s[i + 1] == '[')
        {
            // Only two adjacent opening brackets start an attribute, so an index such as a[b[i]]
            // isn't caught here; its closing brackets come out as two separate tokens.
            const size_t end = s.find("]]", i + 2);
            if (end == std::string::npos)
                Fail(line, "unterminated attribute");
            // Whitespace is dropped so that later comparisons can be exact: [[ buffer( 0 ) ]] is
            // stored as buffer(0).
            std::string inner;
            for (size_t k = i + 2; k < end; ++k)
                if (!isspace(static_cast<unsigned char>(s[k])))
                    inner += s[k];
            out.push_back({Token::kAttr, inner, line});
            i = end + 2;
            continue;
        }
        // Pairs are tried before single characters, or == would come out as two assignments. A
        // three-character operator comes out as a pair and a single: <<= gives << and =, which
        // EmitBody writes back side by side as <<=.
        static const char* kTwo[] = {"==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=",
                                     "<<", ">>", "::", "->", "%=", "&=", "|=", "^="};
        bool two = false;
        for (const char* t : kTwo)
            if (i + 1 < n && s[i] == t[0] && s[i + 1] == t[1])
            {
                out.push_back({Token::kPunct, t, line});
                i += 2;
                two = true;
                break;
            }
        if (two)
            continue;
        if (strchr("{}()[];,.=+-*/%<>!&|^~?:", c) == nullptr)
            Fail(line, std::string("unexpected character '") + c + "'");
        out.push_back({Token::kPunct, std::string(1, c), line});
        ++i;
    }
    // Parsing relies on this last token: Peek clamps to it and Next doesn't move past it, so the
    // list is not empty even for an empty source.
    out.push_back({Token::kEnd, "", line});
    return out;
}

// Value types of the subset.
struct ValueType
{
    enum Scalar
    {
        kFloat,
        kHalf,
        kInt,
        kUInt,
        kShort,
        kUShort,
        kBool,
    };
    Scalar scalar = kFloat;
    int rows = 1;     // components of a vector, rows of a matrix
    int columns = 1;  // 1 for scalars and vectors
};

// Splits a name into a scalar prefix and a size: half3 gives rows 3 and columns 1, float4x4 gives
// 4 and 4. On a false return t may already have been overwritten, because a struct named halfData
// matches the prefix before its rest is refused; callers must go by the return value.
bool ParseValueType(const std::string& name, ValueType& t)
{
    static const struct
    {
        const char* prefix;
        ValueType::Scalar scalar;
    } kScalars[] = {{"float", ValueType::kFloat}, {"half", ValueType::kHalf},     {"int", ValueType::kInt},
                    {"uint", ValueType::kUInt},   {"short", ValueType::kShort},   {"ushort", ValueType::kUShort},
                    {"bool", ValueType::kBool}};
    for (const auto& s : kScalars)
    {
        const size_t len = strlen(s.prefix);
        // The prefix must stand at the start of the name, so uint2 isn't taken for an int.
        if (name.compare(0, len, s.prefix) != 0)
            continue;
        const std::string rest = name.substr(len);
        t = ValueType();
        t.scalar = s.scalar;
        if (rest.empty())
            return true;
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '4')
        {
            t.rows = rest[0] - '0';
            return true;
        }
        // Only square matrices of float or half pass. float2x3 matches no form and the function
        // ends up returning false.
        if (rest.size() == 3 && rest[1] == 'x' && rest[0] >= '2' && rest[0] <= '4' && rest[0] == rest[2] &&
            (s.scalar == ValueType::kFloat || s.scalar == ValueType::kHalf))
        {
            t.columns = rest[0] - '0';
            t.rows = rest[2] - '0';
            return true;
        }
        // "int" is a prefix of nothing else here, but "uint" starts with "u": fall through.
    }
    return false;
}

// Bool isn't counted as an integer here. Callers use this to decide which varyings are flat and
// which vertex attributes are integer ones.
bool IsIntegerScalar(ValueType::Scalar s) { return s == ValueType::kInt || s == ValueType::kUInt || s == ValueType::kShort || s == ValueType::kUShort; }

std::string GlslTypeName(const ValueType& t)
{
    // Matrices are square, so the column count alone names the type; half matrices become float
    // ones like any other half.
    if (t.columns > 1)
        return "mat" + std::to_string(t.columns);
    // GLSL ES has no 16-bit types, so half widens to float and short and ushort to int and uint.
    // Only the type in the program widens: the layout code below still counts two bytes for each
    // of them.
    std::string scalar, prefix;
    switch (t.scalar)
    {
    case ValueType::kFloat:
    case ValueType::kHalf:
        scalar = "float";
        prefix = "vec";
        break;
    case ValueType::kInt:
    case ValueType::kShort:
        scalar = "int";
        prefix = "ivec";
        break;
    case ValueType::kUInt:
    case ValueType::kUShort:
        scalar = "uint";
        prefix = "uvec";
        break;
    case ValueType::kBool:
        scalar = "bool";
        prefix = "bvec";
        break;
    }
    return t.rows == 1 ? scalar : prefix + std::to_string(t.rows);
}

int ScalarBytes(ValueType::Scalar s)
{
    switch (s)
    {
    case ValueType::kBool:
        return 1;
    case ValueType::kHalf:
    case ValueType::kShort:
    case ValueType::kUShort:
        return 2;
    default:
        return 4;
    }
}

// Metal's size and alignment of a vector of n scalars (3 takes the room of 4).
int VectorAlign(const ValueType& t) { return ScalarBytes(t.scalar) * (t.rows == 3 ? 4 : t.rows); }
// A matrix is aligned like one of its columns.
int TypeAlign(const ValueType& t) { return VectorAlign(t); }
// Columns follow each other at the padded vector size: float3x3 takes 16 * 3 = 48 bytes, and half3
// takes 2 * 4 = 8.
int TypeSize(const ValueType& t) { return VectorAlign(t) * t.columns; }

// One field of a struct. When structType is filled, the content of type means nothing, so code
// that accepts nested structs has to look at structType first.
struct Member
{
    ValueType type;
    std::string structType;  // a member of another struct type (not in constant layouts)
    std::string name;
    int arraySize = 0;  // 0: not an array
    std::string attr;
    int line = 0;
};

struct StructDecl
{
    std::string name;
    std::vector<Member> members;
};

// A parameter as parsed, with qualifiers, template arguments and reference marks already gone from
// its type. Its attr decides in EmitParams what the generated main passes for it.
struct Param
{
    std::string type;      // as written (texture2d, sampler, a struct name, a value type)
    std::string name;
    std::string attr;
    int line = 0;
};

// A parsed function whose body is the half-open token range from bodyBegin to bodyEnd, the index
// of the closing brace. The body is only mapped at emission, and a helper's body is mapped again
// for each stage.
struct Function
{
    std::string kind;  // "vertex", "fragment" or "" for helpers
    std::string returnType;
    std::string name;
    std::vector<Param> params;
    size_t bodyBegin = 0, bodyEnd = 0;  // token range inside the braces
    int line = 0;
};

// Names that a Metal identifier can't keep in the output. Rename puts m_ in front of them, so a
// parameter called in becomes m_in.
const std::set<std::string>& GlslReserved()
{
    static const std::set<std::string> kWords = {
        "attribute", "const", "uniform", "varying", "layout", "centroid", "flat", "smooth", "in", "out", "inout",
        "invariant", "lowp", "mediump", "highp", "precision", "sampler2D", "samplerCube", "sampler3D", "coherent",
        "volatile", "restrict", "readonly", "writeonly", "resource", "atomic_uint", "noperspective", "patch", "sample",
        "subroutine", "common", "partition", "active", "asm", "class", "union", "enum", "typedef", "template", "this",
        "goto", "inline", "noinline", "public", "static", "extern", "external", "interface", "long", "double", "fixed",
        "unsigned", "superp", "input", "output", "filter", "sizeof", "cast", "namespace", "using", "texture", "main",
        "mat2", "mat3", "mat4", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4", "uvec2", "uvec3", "uvec4", "bvec2",
        "bvec3", "bvec4", "mix", "step", "smoothstep", "dot", "cross", "normalize", "length", "distance", "reflect",
        "clamp", "min", "max", "abs", "floor", "ceil", "fract", "mod", "pow", "exp", "log", "exp2", "log2", "sqrt",
        "sin", "cos", "tan", "asin", "acos", "atan", "sign", "transpose", "inverse", "determinant", "any", "all"};
    return kWords;
}

// Builtin functions of GLSL that Metal code may call by the same name (not renamed when called).
bool IsSharedFunction(const std::string& s)
{
    // A user function whose name is reserved but not in this list, such as mod or inverse, is
    // renamed at its calls just as EmitFunctions renames its definition, so the two still meet.
    static const std::set<std::string> kFunctions = {
        "mix", "step", "smoothstep", "dot", "cross", "normalize", "length", "distance", "reflect", "clamp", "min",
        "max", "abs", "floor", "ceil", "fract", "pow", "exp", "log", "exp2", "log2", "sqrt", "sin", "cos", "tan",
        "asin", "acos", "atan", "sign", "transpose", "determinant", "any", "all"};
    return kFunctions.count(s) != 0;
}

// Holds the tokens and the parsed declarations of one source and writes a program for each stage
// function. One instance serves one Run, since parsing moves m_Pos to the end of the tokens and
// doesn't go back.
class Translator
{
public:
    explicit Translator(const std::string& source) : m_Tokens(Tokenize(source)) {}

    // Stages are written only after the whole file is parsed, because each program repeats every
    // struct, constant and helper. The out list must come in empty, or the check for a library
    // with no stage would not work.
    void Run(std::vector<MetalShaderInterface>& out)
    {
        ParseFile();
        for (const Function& f : m_Functions)
            if (!f.kind.empty())
                out.push_back(EmitStage(f));
        if (out.empty())
            Fail(m_Tokens.back().line, "no vertex or fragment function");
    }

private:
    std::vector<Token> m_Tokens;
    // Parsing cursor. Emission walks the tokens with its own index and borrows this one only to
    // parse a sampler declared inside a body.
    size_t m_Pos = 0;
    std::map<std::string, StructDecl> m_Structs;
    // Order of declaration, which the map loses by sorting on names. GLSL needs a struct declared
    // before another one uses it.
    std::vector<std::string> m_StructOrder;
    std::vector<Function> m_Functions;
    std::vector<std::pair<size_t, size_t>> m_Constants;  // token ranges of file-scope constants
    std::map<std::string, MetalSamplerUse> m_GlobalSamplers;
    std::set<std::string> m_HelperTextures;  // the texture parameters of the helper being written
    // Indexes into m_Tokens, filled by SampleFunction ahead of the walk and read by EmitIdentifier
    // when it gets there. A helper mapped again for the next stage inserts the same indexes, which
    // changes nothing.
    std::set<size_t> m_LevelTokens;          // `level` of a sample call's level(lod) argument
    // Set by EmitStage before any body is mapped; it decides whether derivative calls are
    // accepted.
    bool m_Fragment = false;                 // the stage being written

    // Clamped to the last token, so looking several tokens ahead near the end of the file yields
    // the kEnd sentinel.
    const Token& Peek(size_t k = 0) const { return m_Tokens[std::min(m_Pos + k, m_Tokens.size() - 1)]; }
    // Returns the current token and steps past it, but stays put on the sentinel, so a loop that
    // reads on at the end of the file keeps seeing kEnd.
    const Token& Next()
    {
        const Token& t = Peek();
        if (m_Pos < m_Tokens.size() - 1)
            ++m_Pos;
        return t;
    }
    // Takes the token only when its text matches. Attributes are left out because their text is
    // free content that could equal a keyword or a symbol.
    bool Accept(const char* text)
    {
        if (Peek().kind != Token::kEnd && Peek().text == text && Peek().kind != Token::kAttr)
        {
            Next();
            return true;
        }
        return false;
    }
    // Like Accept, but a mismatch ends the translation with the line and the token that was found.
    void Expect(const char* text)
    {
        if (!Accept(text))
            Fail(Peek().line, std::string("expected '") + text + "', found '" + Peek().text + "'");
    }
    std::string ExpectIdent()
    {
        if (Peek().kind != Token::kIdent)
            Fail(Peek().line, "expected a name, found '" + Peek().text + "'");
        return Next().text;
    }

    // A type as written: qualifiers dropped, templates folded into the name ("texture2d").
    std::string ParseType()
    {
        // Address space and storage words carry no meaning for the output, so constant Foo& and
        // Foo both come out as Foo.
        while (Peek().kind == Token::kIdent &&
               (Peek().text == "constant" || Peek().text == "const" || Peek().text == "device" ||
                Peek().text == "thread" || Peek().text == "static" || Peek().text == "inline"))
            Next();
        std::string name = ExpectIdent();
        if (Accept("::"))  // metal::float4
            name = ExpectIdent();
        if (Accept("<"))
        {
            // Template arguments are skipped by counting angle brackets: texture2d<float,
            // access::sample> is reduced to texture2d.
            int depth = 1;
            while (depth > 0 && Peek().kind != Token::kEnd)
            {
                if (Peek().text == "<")
                    ++depth;
                else if (Peek().text == ">")
                    --depth;
                Next();
            }
        }
        while (Accept("&") || Accept("*"))
        {
        }
        return name;
    }

    // Picks the kind of declaration from its first tokens. What matches none of the other forms is
    // tried as a function, so an unsupported declaration is reported by ParseFunction.
    void ParseFile()
    {
        while (Peek().kind != Token::kEnd)
        {
            const Token& t = Peek();
            if (t.text == "using")
            {
                // Accept takes the semicolon while testing for it, so the loop ends just past the
                // declaration.
                while (Peek().kind != Token::kEnd && !Accept(";"))
                    Next();
            }
            else if (t.text == "struct")
                ParseStruct();
            else if (t.text == "constexpr" && Peek(1).text == "sampler")
            {
                Next();
                Next();
                const std::string name = ExpectIdent();
                m_GlobalSamplers[name] = ParseSamplerArgs();
                Expect(";");
            }
            else if (t.text == "constant" && Peek(2).kind == Token::kIdent && Peek(3).text == "=")
            {
                // The kept range starts at the word constant and ends one past the semicolon.
                // EmitPrelude skips the first token and needs the semicolon to close the GLSL
                // declaration.
                const size_t begin = m_Pos;
                while (Peek().kind != Token::kEnd && !Accept(";"))
                    Next();
                m_Constants.push_back({begin, m_Pos});
            }
            else
                ParseFunction();
        }
    }

    // Reads one struct with one declarator per member. The struct is registered only when
    // complete, so a member may use an earlier struct but not the one being read.
    void ParseStruct()
    {
        const int line = Next().line;
        StructDecl s;
        s.name = ExpectIdent();
        Expect("{");
        while (!Accept("}"))
        {
            if (Peek().kind == Token::kEnd)
                Fail(line, "unterminated struct " + s.name);
            Member m;
            m.line = Peek().line;
            const std::string type = ParseType();
            // A name that isn't a value type must be a struct already declared above.
            if (!ParseValueType(type, m.type))
            {
                if (!m_Structs.count(type))
                    Fail(m.line, "unsupported member type '" + type + "'");
                m.structType = type;
            }
            m.name = ExpectIdent();
            if (Accept("["))
            {
                if (Peek().kind != Token::kNumber)
                    Fail(m.line, "array size must be a number");
                // atoi reads decimal digits only, so 4u gives 4, while 0x10 gives 0 and is refused
                // just below.
                m.arraySize = atoi(Next().text.c_str());
                Expect("]");
                if (m.arraySize <= 0)
                    Fail(m.line, "array size must be positive");
            }
            if (Peek().kind == Token::kAttr)
                m.attr = Next().text;
            Expect(";");
            s.members.push_back(m);
        }
        Expect(";");
        // Checked before either container is touched, so a name enters m_StructOrder once and is
        // written once in the prelude.
        if (m_Structs.count(s.name))
            Fail(line, "struct " + s.name + " declared twice");
        m_StructOrder.push_back(s.name);
        m_Structs[s.name] = s;
    }

    // Reads the argument list of a constexpr sampler as key::value pairs, starting at its opening
    // parenthesis. Arguments that are absent keep the defaults of MetalSamplerUse. For mip_filter,
    // a value other than linear or nearest means no mipmaps.
    MetalSamplerUse ParseSamplerArgs()
    {
        MetalSamplerUse use;
        Expect("(");
        while (!Accept(")"))
        {
            if (Peek().kind == Token::kEnd)
                Fail(Peek().line, "unterminated sampler");
            const int line = Peek().line;
            const std::string key = ExpectIdent();
            Expect("::");
            const std::string value = ExpectIdent();
            if (key == "address" || key == "s_address" || key == "t_address" || key == "r_address")
            {
                if (value == "clamp_to_edge")
                    use.addressMode = MTLSamplerAddressModeClampToEdge;
                else if (value == "repeat")
                    use.addressMode = MTLSamplerAddressModeRepeat;
                else if (value == "mirrored_repeat")
                    use.addressMode = MTLSamplerAddressModeMirrorRepeat;
                else
                    Fail(line, "unsupported address mode " + value);
            }
            else if (key == "filter" || key == "mag_filter" || key == "min_filter")
            {
                const MTLSamplerMinMagFilter f = value == "linear" ? MTLSamplerMinMagFilterLinear : MTLSamplerMinMagFilterNearest;
                if (value != "linear" && value != "nearest")
                    Fail(line, "unsupported filter " + value);
                // The plain key filter passes both tests and sets both filters, while mag_filter
                // and min_filter each set only their own.
                if (key != "min_filter")
                    use.magFilter = f;
                if (key != "mag_filter")
                    use.minFilter = f;
            }
            else if (key == "mip_filter")
                use.mipFilter = value == "linear" ? MTLSamplerMipFilterLinear
                                : value == "nearest" ? MTLSamplerMipFilterNearest
                                                     : MTLSamplerMipFilterNotMipmapped;
            else if (key != "coord")
                Fail(line, "unsupported sampler argument " + key);
            // The comma is optional to this parser, so the last pair needs no special case.
            Accept(",");
        }
        return use;
    }

    // Reads a stage function or a helper: the signature is parsed in full, the body only measured.
    // A kernel is refused by name so that the reason is clear.
    void ParseFunction()
    {
        Function f;
        f.line = Peek().line;
        if (Peek().text == "vertex" || Peek().text == "fragment")
            f.kind = Next().text;
        else if (Peek().text == "kernel")
            Fail(f.line, "kernel functions are not in the subset");
        f.returnType = ParseType();
        f.name = ExpectIdent();
        Expect("(");
        while (!Accept(")"))
        {
            if (Peek().kind == Token::kEnd)
                Fail(f.line, "unterminated parameter list of " + f.name);
            Param p;
            p.line = Peek().line;
            p.type = ParseType();
            p.name = ExpectIdent();
            if (Peek().kind == Token::kAttr)
                p.attr = Next().text;
            f.params.push_back(p);
            // Without a comma the list has to close here, and Expect takes the parenthesis that
            // the loop condition would have taken.
            if (!Accept(","))
            {
                Expect(")");
                break;
            }
        }
        // A body must follow at once, so a prototype that ends in a semicolon fails here.
        Expect("{");
        f.bodyBegin = m_Pos;
        // Counts braces to find the end of the body. An unclosed body reaches the sentinel and
        // fails with the function's own line.
        int depth = 1;
        while (depth > 0)
        {
            if (Peek().kind == Token::kEnd)
                Fail(f.line, "unterminated body of " + f.name);
            if (Peek().text == "{")
                ++depth;
            else if (Peek().text == "}")
                --depth;
            Next();
        }
        // The cursor is one past the closing brace by now, so stepping back by one leaves that
        // brace out of the range; EmitFunctions writes its own.
        f.bodyEnd = m_Pos - 1;
        m_Functions.push_back(f);
    }

    // --- emission -----------------------------------------------------------------------------

    static std::string Rename(const std::string& name)
    {
        // Declarations and uses must both go through this. Struct fields, parameters, helper names
        // and body identifiers all do, so a renamed field is still found by the code that reads
        // it.
        if (GlslReserved().count(name) || name.compare(0, 3, "gl_") == 0 || name.find("__") != std::string::npos)
            return "m_" + name;
        return name;
    }

    // Member types are already resolved: a value type is written under its GLSL name, a struct
    // under its own.
    std::string MemberDecl(const Member& m) const
    {
        std::string type = m.structType.empty() ? GlslTypeName(m.type) : m.structType;
        std::string s = type + " " + Rename(m.name);
        if (m.arraySize)
            s += "[" + std::to_string(m.arraySize) + "]";
        return s + ";";
    }

    // What the body of a stage function needs to know about its parameters. EmitStage fills it in
    // member order, so the order of the fields matters to that initialiser.
    struct StageContext
    {
        bool vertex;
        // Indexes are kept instead of pointers because the texture list grows while the parameters
        // are read, and growth may move its elements.
        std::map<std::string, int> textures;   // parameter name -> index into the interface's textures
        std::map<std::string, int> samplers;   // sampler parameter name -> slot
        std::map<std::string, MetalSamplerUse> localSamplers;
        // The interface under construction; mapping the body also records in it which sampler each
        // texture is used with.
        MetalShaderInterface* out;
    };

    // Words that would run together get a space between them.
    static void Emit(std::string& out, const std::string& s)
    {
        // Tokens carry no whitespace, so return followed by x needs a space to become return x,
        // while x followed by + can stand as x+.
        if (!out.empty() && (isalnum(static_cast<unsigned char>(out.back())) || out.back() == '_') &&
            (isalnum(static_cast<unsigned char>(s[0])) || s[0] == '_'))
            out += ' ';
        out += s;
    }

    // The sampler a sample call names: a stage parameter, a local constexpr one, a global one.
    MetalSamplerUse FindSampler(const StageContext& stage, const std::string& name, int line) const
    {
        // Only a stage parameter yields a slot. Samplers written in the source bring their state
        // with them, and the caller compares that state when the slot is negative.
        MetalSamplerUse s;
        if (stage.samplers.count(name))
            s.samplerSlot = stage.samplers.at(name);
        else if (stage.localSamplers.count(name))
            s = stage.localSamplers.at(name);
        else if (m_GlobalSamplers.count(name))
            s = m_GlobalSamplers.at(name);
        else
            Fail(line, "unknown sampler " + name);
        return s;
    }

    // The GLSL call a sample call at token `open` (its parenthesis) becomes: textureLod when its
    // last argument is level(lod), whose `level` is then dropped (the parenthesis stays).
    const char* SampleFunction(size_t open)
    {
        // The depth is 1 inside the call's own parentheses, so a level argument of a nested call
        // isn't mistaken for this one. For t.sample(s, uv, level(2.0)) the scan marks the word
        // level and the result reads textureLod(name,uv,(2.0)).
        int depth = 0;
        for (size_t k = open; k < m_Tokens.size() && m_Tokens[k].kind != Token::kEnd; ++k)
        {
            const std::string& x = m_Tokens[k].text;
            depth += x == "(" ? 1 : x == ")" ? -1 : 0;
            if (depth == 0)
                break;
            if (depth == 1 && x == "," && m_Tokens[k + 1].text == "level" && m_Tokens[k + 2].text == "(")
            {
                // The word is still ahead of the emitter, which will meet this index later and
                // write nothing for it.
                m_LevelTokens.insert(k + 1);
                return "textureLod(";
            }
        }
        return "texture(";
    }

    // `id.sample(sampler, `, `id.sample_compare(sampler, ` or `id.get_width()` / `id.get_height()`
    // on a texture parameter at token i; the index of the last token it takes.
    size_t EmitTextureCall(size_t i, StageContext& stage, std::string& out)
    {
        const Token& t = m_Tokens[i];
        const std::string& id = t.text;
        // The reference stays good during the call because textures are added only in EmitParams,
        // which has finished before a body is mapped.
        MetalTextureUse& use = stage.out->textures[stage.textures[id]];
        const std::string method = m_Tokens[i + 2].text;
        if (method == "sample" || method == "sample_compare")
        {
            // The sampler has to be a plain name: it is looked up here and doesn't appear in the
            // GLSL call.
            if (m_Tokens[i + 3].text != "(" || m_Tokens[i + 4].kind != Token::kIdent || m_Tokens[i + 5].text != ",")
                Fail(t.line, "expected " + id + "." + method + "(sampler, coordinate)");
            // The check works both ways, since a depth2d texture is declared as a shadow sampler,
            // which GLSL can only read with a comparison.
            if ((method == "sample_compare") != use.depth)
                Fail(t.line, use.depth ? "a depth texture is read with sample_compare" : "sample_compare on a texture that is not depth2d");
            const MetalSamplerUse s = FindSampler(stage, m_Tokens[i + 4].text, t.line);
            // The interface holds a single sampler per texture, so a second sample call must agree
            // with the first: the same slot, or for samplers written in the source the same state.
            if (use.sampled && (use.sampler.samplerSlot != s.samplerSlot ||
                                (s.samplerSlot < 0 && memcmp(&use.sampler, &s, sizeof(s)) != 0)))
                Fail(t.line, "texture " + id + " sampled with two samplers");
            use.sampler = s;
            use.sampled = true;
            // Only the start of the call is written. Coordinates and the closing parenthesis
            // follow as ordinary tokens, so nested expressions are mapped like any others.
            Emit(out, std::string(use.depth ? "m_sampleCompare(" : SampleFunction(i + 3)) + use.glslName + ",");
            return i + 5;  // id . sample ( sampler ,
        }
        if ((method == "get_width" || method == "get_height") && m_Tokens[i + 3].text == "(" && m_Tokens[i + 4].text == ")")
        {
            // textureSize returns signed integers while Metal's result is unsigned, and GLSL ES
            // doesn't convert between them by itself.
            Emit(out, "uint(textureSize(" + use.glslName + ",0)." + (method == "get_width" ? "x" : "y") + ")");
            return i + 4;  // id . get_width ( )
        }
        Fail(t.line, "unsupported texture call " + id + "." + method);
    }

    // The identifier at token i mapped to GLSL; the index of the last token it takes.
    size_t EmitIdentifier(size_t i, StageContext* stage, std::string& out)
    {
        // The branches run from the most specific to the general, and the order counts: texture
        // and sampler names must be caught before the tests on types and renaming. Each branch
        // returns its last token because EmitBody's loop adds one.
        const Token& t = m_Tokens[i];
        const std::string& id = t.text;
        if (id == "metal" && m_Tokens[i + 1].text == "::")
            return i + 1;
        if (id == "constexpr" && m_Tokens[i + 1].text == "sampler")
        {
            if (!stage)
                Fail(t.line, "sampler declared in a helper function");
            // Moves the parsing cursor to the sampler's name so that ParseSamplerArgs can be used
            // here too. The declaration yields no GLSL, and the returned index is its semicolon.
            m_Pos = i + 2;
            const std::string name = ExpectIdent();
            stage->localSamplers[name] = ParseSamplerArgs();
            Expect(";");
            return m_Pos - 1;
        }
        if (id == "discard_fragment")
        {
            // discard is a statement in GLSL, so the empty parentheses are skipped and the
            // semicolon after them is kept.
            Emit(out, "discard");
            return i + 2;  // ( )
        }
        if (!stage && m_HelperTextures.count(id))
        {
            // A name with no method call is being passed on to another helper, so it stays a plain
            // argument.
            if (m_Tokens[i + 1].text != ".")
            {
                Emit(out, Rename(id));
                return i;
            }
            const std::string& method = m_Tokens[i + 2].text;
            if ((method == "get_width" || method == "get_height") && m_Tokens[i + 3].text == "(" && m_Tokens[i + 4].text == ")")
            {
                Emit(out, "uint(textureSize(" + Rename(id) + ",0)." + (method == "get_width" ? "x" : "y") + ")");
                return i + 4;  // id . get_width ( )
            }
            if ((method != "sample" && method != "sample_compare") || m_Tokens[i + 3].text != "(" ||
                m_Tokens[i + 4].kind != Token::kIdent || m_Tokens[i + 5].text != ",")
                Fail(t.line, "expected " + id + ".sample(sampler, coordinate) on a texture passed in");
            // The sampler's name is dropped, as a GLSL sampler already joins texture and sampling
            // state.
            Emit(out, std::string(method == "sample_compare" ? "m_sampleCompare(" : SampleFunction(i + 3)) + Rename(id) + ",");
            return i + 5;  // id . sample ( sampler ,
        }
        if (stage && stage->samplers.count(id) && m_Tokens[i + 1].text != ".")
        {
            // A stage's sampler parameter has no GLSL variable. Where it is handed to a helper,
            // its slot number is written, which matches the int that EmitFunctions declares there.
            Emit(out, std::to_string(stage->samplers.at(id)));
            return i;
        }
        if (stage && stage->textures.count(id))
        {
            if (m_Tokens[i + 1].text == ".")
                return EmitTextureCall(i, *stage, out);
            // A texture passed as an argument is written as its uniform's name, for instance m_tf0
            // for texture slot 0 of a fragment stage.
            Emit(out, stage->out->textures[stage->textures[id]].glslName);
            return i;
        }
        if (m_LevelTokens.count(i))
            return i;  // level(lod): the parenthesised lod stays
        if ((id == "dfdx" || id == "dfdy" || id == "fwidth") && m_Tokens[i + 1].text == "(")
        {
            // Derivatives exist only in fragment shaders. Every helper is written into each
            // stage's program, so a helper that uses them is refused when a vertex stage is
            // written.
            if (!m_Fragment)
                Fail(t.line, "'" + id + "' outside a fragment function");
            // Only the vertical derivative depends on the direction of the rows and goes through a
            // generated function. fwidth sums absolute values, so a change of sign doesn't show in
            // it.
            Emit(out, id == "dfdx" ? "dFdx" : id == "dfdy" ? "m_dfdy" : "fwidth");
            return i;
        }
        // Type names serve for declarations and for constructors alike: half4(x) becomes vec4(x).
        ValueType vt;
        if (ParseValueType(id, vt))
            Emit(out, GlslTypeName(vt));
        else if (id == "saturate" || id == "rsqrt" || id == "fmod")
            Emit(out, id == "saturate" ? "m_saturate" : id == "rsqrt" ? "inversesqrt" : "mod");
        else if (id.compare(0, 7, "texture") == 0 || id == "sampler")
            Fail(t.line, "'" + id + "' may only be a parameter");
        else if (m_Tokens[i + 1].text == "(" && IsSharedFunction(id))
            Emit(out, id);
        else
            Emit(out, Rename(id));
        return i;
    }

    // Maps one body's tokens; `stage` is null for helper functions.
    std::string EmitBody(size_t begin, size_t end, StageContext* stage)
    {
        // Walks a half-open token range. EmitIdentifier may take several tokens at once and hands
        // back the last one, so the loop's own increment lands on the next unread token.
        std::string out;
        for (size_t i = begin; i < end; ++i)
        {
            const Token& t = m_Tokens[i];
            if (t.kind == Token::kAttr)
                Fail(t.line, "attribute [[" + t.text + "]] inside a body");
            if (t.kind == Token::kIdent)
                i = EmitIdentifier(i, stage, out);
            else if (t.text == ";" || t.text == "{" || t.text == "}")
            {
                // The newlines only break up the output, which would otherwise be one long line;
                // they fall inside a for header too, where GLSL doesn't mind them.
                out += t.text;
                out += '\n';
            }
            else
                Emit(out, t.text);
        }
        return out;
    }

    // The GLSL expression that reads a value of type t at byte offset o of the constant block.
    static std::string ReadWord(const std::string& block, int o)
    {
        // The block is an array of uvec4, so a byte offset splits into a vector and a component:
        // offset 24 is vector 24 / 16 = 1, component 8 / 4 = 2, written block[1].z.
        return block + "[" + std::to_string(o / 16) + "]." + "xyzw"[(o % 16) / 4];
    }
    static std::string ReadScalar(const std::string& block, ValueType::Scalar s, int o)
    {
        const std::string w = ReadWord(block, o);
        // Bit position of a small value within its word, the lowest byte coming first: a half at
        // byte 6 sits in the second word, shifted by 16.
        const int shift = (o % 4) * 8;
        switch (s)
        {
        case ValueType::kFloat:
            // The words arrive as raw bits, so a float has to be reinterpreted, not converted.
            return "uintBitsToFloat(" + w + ")";
        case ValueType::kInt:
            return "int(" + w + ")";
        case ValueType::kUInt:
            return w;
        case ValueType::kHalf:
            // unpackHalf2x16 takes the low 16 bits as x, so the wanted half is first shifted down
            // there.
            return "unpackHalf2x16(" + w + " >> " + std::to_string(shift) + "u).x";
        case ValueType::kShort:
            // Moves the value to the top of the word, then shifts back as a signed int so that the
            // sign is extended. At byte 0 that is a left shift by 16, at byte 2 a shift by 0.
            return "(int(" + w + " << " + std::to_string(16 - shift) + "u) >> 16)";
        case ValueType::kUShort:
            return "((" + w + " >> " + std::to_string(shift) + "u) & 65535u)";
        case ValueType::kBool:
            // The byte is isolated first so that its neighbours in the same word can't turn the
            // result true.
            return "(((" + w + " >> " + std::to_string(shift) + "u) & 255u) != 0u)";
        }
        return "0";
    }
    static std::string ReadVector(const std::string& block, const ValueType& t, int o)
    {
        // Scalars need no constructor. A vector is read component by component at tight spacing,
        // because the padding of a three-component vector comes after its last component.
        if (t.rows == 1)
            return ReadScalar(block, t.scalar, o);
        ValueType v = t;
        v.columns = 1;
        std::string s = GlslTypeName(v) + "(";
        for (int k = 0; k < t.rows; ++k)
            s += (k ? ", " : "") + ReadScalar(block, t.scalar, o + k * ScalarBytes(t.scalar));
        return s + ")";
    }
    static std::string ReadValue(const std::string& block, const ValueType& t, int o)
    {
        if (t.columns == 1)
            return ReadVector(block, t, o);
        // Metal and GLSL both store matrices by column, so the columns are read in order and
        // handed to the constructor. For a float3x3 at offset 0 they start at 0, 16 and 32.
        ValueType column = t;
        column.columns = 1;
        std::string s = GlslTypeName(t) + "(";
        for (int c = 0; c < t.columns; ++c)
            s += (c ? ", " : "") + ReadVector(block, column, o + c * VectorAlign(column));
        return s + ")";
    }

    // Lays out the constant struct as Metal does and writes the assignments of every member
    // into the local `var`; returns the struct's size.
    int EmitConstantReads(const StructDecl& s, const std::string& var, const std::string& block, std::string& code)
    {
        // Offsets must match what the host wrote, byte for byte. With float3 a, float b and half2
        // c the members land at 0, 16 and 20, the data ends at 24, and the struct's alignment of
        // 16 rounds that up to 32.
        int offset = 0, maxAlign = 1;
        for (const Member& m : s.members)
        {
            if (!m.structType.empty())
                Fail(m.line, "nested structs are not supported in constants");
            const int align = TypeAlign(m.type);
            const int size = TypeSize(m.type);
            maxAlign = std::max(maxAlign, align);
            // Rounds the offset up to the member's alignment before it is read: 20 with an
            // alignment of 16 gives 35 / 16 * 16 = 32.
            offset = (offset + align - 1) / align * align;
            if (m.arraySize)
                for (int k = 0; k < m.arraySize; ++k)
                    code += "    " + var + "." + Rename(m.name) + "[" + std::to_string(k) + "] = " +
                            ReadValue(block, m.type, offset + k * size) + ";\n";
            else
                code += "    " + var + "." + Rename(m.name) + " = " + ReadValue(block, m.type, offset) + ";\n";
            // An array has no padding beyond that of its elements, so it advances by the element
            // size times the count; a plain member has arraySize 0 and counts as one.
            offset += size * std::max(1, m.arraySize);
        }
        return (offset + maxAlign - 1) / maxAlign * maxAlign;
    }

    // Returns a reference into the map. It stays valid through emission because structs are added
    // only while parsing.
    const StructDecl& StructNamed(const std::string& name, int line) const
    {
        auto it = m_Structs.find(name);
        if (it == m_Structs.end())
            Fail(line, "unknown struct " + name);
        return it->second;
    }

    // Gives -1 for an attribute of another kind, which keeps 0 free as a real index. For buffer(0)
    // and the key buffer, n is 6 and the shortest accepted length is 9: the key, two parentheses
    // and one character.
    static int AttrNumber(const std::string& attr, const char* key)
    {
        const size_t n = strlen(key);
        if (attr.compare(0, n, key) != 0 || attr.size() < n + 3 || attr[n] != '(' || attr.back() != ')')
            return -1;
        return atoi(attr.c_str() + n + 1);
    }

    // The GLSL of one stage as it is put together: declarations, the entry's signature and the
    // arguments main passes it, main's body.
    struct StageText
    {
        // EmitStage joins these as declarations, functions and main. The parts fill up at
        // different times, so they are kept apart until the end; setup is the text that must open
        // main, before the stage inputs and the call.
        std::string decls, signature, args, setup, main, entryReturn;
        const StructDecl* stageIn = nullptr;
        bool readsRows = false;
    };

    // Looks through the whole file, not just the current stage, because helpers are written into
    // every program. A match outside the stage only adds a function that isn't called.
    bool Uses(const char* word) const
    {
        for (const Token& t : m_Tokens)
            if (t.kind == Token::kIdent && t.text == word)
                return true;
        return false;
    }

    // The fragment's position with Metal's rows (top row 0) whatever the pass's GL origin.
    static std::string FragmentPosition(StageText& text)
    {
        // The uniform may be needed by a parameter, by a stage-in member and by the derivative
        // helper; the flag keeps it from being declared twice.
        if (!text.readsRows)
        {
            text.readsRows = true;
            text.decls += std::string("uniform highp vec2 ") + kFragmentRowsUniform + ";\n";
        }
        // The uniform's x scales the row and its y offsets it: with values of -1 and 600, a
        // gl_FragCoord.y of 0.5 becomes 599.5.
        return std::string("vec4(gl_FragCoord.x, ") + kFragmentRowsUniform + ".x * gl_FragCoord.y + " + kFragmentRowsUniform +
               ".y, gl_FragCoord.zw)";
    }

    // Highest vertex attribute location and colour output of the subset; constants are read in
    // vectors of four 32-bit words.
    static constexpr int kMaxAttribute = 30;
    static constexpr int kMaxColorOutput = 7;
    static constexpr int kConstantVectorBytes = 16;

    // The version, precisions, the saturate helpers, every struct and every constant.
    std::string EmitPrelude()
    {
        // GLSL requires #version to come before everything else, so this text has to stay at the
        // start of the declarations. A fragment shader also has no default float precision, which
        // makes the float line necessary.
        std::string decls = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
        decls += "float m_saturate(float x) { return clamp(x, 0.0, 1.0); }\n"
                 "vec2 m_saturate(vec2 x) { return clamp(x, 0.0, 1.0); }\n"
                 "vec3 m_saturate(vec3 x) { return clamp(x, 0.0, 1.0); }\n"
                 "vec4 m_saturate(vec4 x) { return clamp(x, 0.0, 1.0); }\n";
        // Structs go before the constants so that a constant can be of a struct type.
        for (const std::string& name : m_StructOrder)
        {
            decls += "struct " + name + " {\n";
            for (const Member& m : m_Structs[name].members)
                decls += "    " + MemberDecl(m) + "\n";
            decls += "};\n";
        }
        for (const auto& range : m_Constants)
        {
            // constant T name = expr;  ->  const T name = expr;
            decls += "const " + EmitBody(range.first + 1, range.second, nullptr) + "\n";
        }
        return decls;
    }

    // Parameters: what main passes, and the entry's signature; textures become uniforms read
    // as themselves, samplers are noted for the sample calls.
    void EmitParams(const Function& f, StageContext& ctx, MetalShaderInterface& iface, StageText& text)
    {
        // Part of the names of uniforms. Two stages linked into one GL program share uniforms of
        // equal name, so m_cbv and m_cbf, or m_tv0 and m_tf0, must differ.
        const char stageLetter = iface.vertex ? 'v' : 'f';
        for (const Param& p : f.params)
        {
            std::string type, arg;
            if (p.attr == "stage_in")
            {
                text.stageIn = &StructNamed(p.type, p.line);
                type = p.type;
                // A local that EmitStageInputs declares and fills in main before the call.
                arg = "m_in";
            }
            else if (AttrNumber(p.attr, "buffer") >= 0)
            {
                if (AttrNumber(p.attr, "buffer") != 0)
                    Fail(p.line, "only constants at buffer 0 are in the subset");
                const StructDecl& cb = StructNamed(p.type, p.line);
                iface.constantBlock = std::string("m_cb") + stageLetter;
                std::string reads;
                // Generates the reads into a local struct, so the body can go on using the
                // parameter's fields as written.
                const int bytes = EmitConstantReads(cb, "m_cb", "m_cb" + std::string(1, stageLetter), reads);
                // At least one vector, which keeps the uniform array below from getting a length
                // of zero when the struct is empty.
                iface.constantBytes = std::max(bytes, kConstantVectorBytes);
                text.setup += "    " + p.type + " m_cb;\n" + reads;
                type = p.type;
                arg = "m_cb";
            }
            else if (AttrNumber(p.attr, "texture") >= 0)
            {
                if (p.type != "texture2d" && p.type != "texturecube" && p.type != "depth2d")
                    Fail(p.line, "unsupported texture type " + p.type);
                MetalTextureUse use;
                use.textureSlot = AttrNumber(p.attr, "texture");
                use.cube = p.type == "texturecube";
                use.depth = p.type == "depth2d";
                use.glslName = "m_t" + std::string(1, stageLetter) + std::to_string(use.textureSlot);
                ctx.textures[p.name] = static_cast<int>(iface.textures.size());
                iface.textures.push_back(use);
                // GLSL ES gives sampler2DShadow no default precision, so highp has to be written
                // out for it.
                text.decls += std::string("uniform ") + (use.cube ? "samplerCube " : use.depth ? "highp sampler2DShadow " : "sampler2D ") +
                              use.glslName + ";\n";
                continue;  // read as the uniform itself
            }
            else if (AttrNumber(p.attr, "sampler") >= 0 && p.type == "sampler")
            {
                // Nothing is declared for a sampler; sample calls look the slot up through
                // FindSampler.
                ctx.samplers[p.name] = AttrNumber(p.attr, "sampler");
                continue;
            }
            else if (p.attr == "vertex_id" && iface.vertex)
            {
                type = "uint";
                // gl_VertexID is a signed int, so it is converted to the type the signature
                // declares.
                arg = "uint(gl_VertexID)";
            }
            else if (p.attr == "position" && !iface.vertex)
            {
                type = "vec4";
                arg = FragmentPosition(text);
            }
            else if (p.attr == "front_facing" && !iface.vertex)
            {
                type = "bool";
                arg = "gl_FrontFacing";
            }
            else
                Fail(p.line, "unsupported parameter " + p.name + (p.attr.empty() ? "" : " [[" + p.attr + "]]"));
            // Signature and arguments grow together, one entry for each parameter that is really
            // passed, so their order stays the same.
            text.signature += (text.signature.empty() ? "" : ", ") + type + " " + Rename(p.name);
            text.args += (text.args.empty() ? "" : ", ") + arg;
        }
        // Written after the loop, when the size is known. It is counted in whole vectors: 20 bytes
        // give (20 + 15) / 16 = 2.
        if (!iface.constantBlock.empty())
            // A plain uniform array rather than a uniform block: set with one glUniform4uiv per
            // draw, which costs llvmpipe far less than rebinding a buffer range for every draw.
            text.decls += "uniform highp uvec4 " + iface.constantBlock + "[" +
                          std::to_string((iface.constantBytes + kConstantVectorBytes - 1) / kConstantVectorBytes) + "];\n";
    }

    // Stage inputs: vertex attributes by location, or the varyings (flat for integers).
    void EmitStageInputs(MetalShaderInterface& iface, StageText& text)
    {
        // Called only when a stage_in parameter was found. The local must be filled completely
        // before the output methods append the call to m_entry.
        text.main += "    " + text.stageIn->name + " m_in;\n";
        for (const Member& m : text.stageIn->members)
        {
            if (!m.structType.empty() || m.arraySize)
                Fail(m.line, "stage-in members are plain values");
            const std::string type = GlslTypeName(m.type);
            if (iface.vertex)
            {
                // Returns -1 when the attribute is absent, which the range test refuses too. The
                // upper limit also keeps the shift into the attribute mask within 32 bits.
                const int location = AttrNumber(m.attr, "attribute");
                if (location < 0 || location > kMaxAttribute)
                    Fail(m.line, "vertex input " + m.name + " needs [[attribute(n)]]");
                iface.attributeMask |= 1u << location;
                // Recorded apart because GL feeds integer attributes through a separate call from
                // float ones.
                if (IsIntegerScalar(m.type.scalar))
                    iface.integerAttributeMask |= 1u << location;
                text.decls += "layout(location = " + std::to_string(location) + ") in " + type + " m_a" + std::to_string(location) + ";\n";
                text.main += "    m_in." + Rename(m.name) + " = m_a" + std::to_string(location) + ";\n";
            }
            else if (m.attr == "position")
                text.main += "    m_in." + Rename(m.name) + " = " + FragmentPosition(text) + ";\n";
            else
            {
                // GLSL ES doesn't interpolate integers and demands flat on them. EmitVertexOutputs
                // applies the same rule to its side of the varying.
                const bool flat = m.attr == "flat" || IsIntegerScalar(m.type.scalar) || m.type.scalar == ValueType::kBool;
                if (m.type.scalar == ValueType::kBool)
                    Fail(m.line, "bool stage inputs are not supported");
                // Varyings link by name between the two stages, so a fragment input needs a vertex
                // output member of the same name. The prefix keeps the original name clear of
                // reserved words, so Rename isn't needed here.
                text.decls += std::string(flat ? "flat " : "") + "in " + type + " m_v_" + m.name + ";\n";
                text.main += "    m_in." + Rename(m.name) + " = m_v_" + m.name + ";\n";
            }
        }
    }

    // A vertex stage's outputs: the position into GL's clip space, the point size, the varyings.
    void EmitVertexOutputs(const Function& f, StageText& text)
    {
        // The return type must be a declared struct, as the position is found through a member's
        // attribute; a plain float4 is refused as an unknown struct.
        const StructDecl& out = StructNamed(f.returnType, f.line);
        text.entryReturn = out.name;
        // The call comes after the setup and the inputs already in main, and before the lines that
        // copy the result out.
        text.main += "    " + out.name + " r = m_entry(" + text.args + ");\n";
        bool position = false, pointSize = false;
        for (const Member& m : out.members)
        {
            const std::string field = "r." + Rename(m.name);
            if (m.attr == "position")
            {
                position = true;
                // Metal's clip space as it is: the executor's context takes an upper-left
                // origin and depth 0 to 1 (MetalReplay.cpp), so no flip or remap here.
                text.main += "    gl_Position = " + field + ";\n";
            }
            else if (m.attr == "point_size")
            {
                pointSize = true;
                text.main += "    gl_PointSize = " + field + ";\n";
            }
            else
            {
                if (!m.structType.empty() || m.arraySize || m.type.scalar == ValueType::kBool)
                    Fail(m.line, "vertex outputs are plain numeric values");
                const bool flat = m.attr == "flat" || IsIntegerScalar(m.type.scalar);
                text.decls += std::string(flat ? "flat " : "") + "out " + GlslTypeName(m.type) + " m_v_" + m.name + ";\n";
                text.main += "    m_v_" + m.name + " = " + field + ";\n";
            }
        }
        if (!position)
            Fail(f.line, "vertex output " + out.name + " has no [[position]] member");
        // GL leaves the size of drawn points undefined when the shader doesn't write it.
        if (!pointSize)
            text.main += "    gl_PointSize = 1.0;\n";
    }

    // A fragment stage's outputs: one colour, or a struct of [[color(n)]] members.
    void EmitFragmentOutputs(const Function& f, MetalShaderInterface& iface, StageText& text)
    {
        // A value type means a single colour at location 0. Other return types must name a struct,
        // so a fragment function returning void is refused.
        ValueType rt;
        if (ParseValueType(f.returnType, rt))
        {
            if (rt.columns != 1 || rt.scalar == ValueType::kBool)
                Fail(f.line, "fragment functions return a colour");
            text.entryReturn = GlslTypeName(rt);
            // The output is declared with four components, with the scalar kind of the returned
            // type, so integer colours stay integers.
            ValueType four = rt;
            four.rows = 4;
            text.decls += "layout(location = 0) out " + GlslTypeName(four) + " m_c0;\n";
            text.main += "    m_c0 = " + GlslTypeName(four) + "(m_entry(" + text.args + "));\n";
            iface.colorMask = 1;
            return;
        }
        const StructDecl& out = StructNamed(f.returnType, f.line);
        text.entryReturn = out.name;
        text.main += "    " + out.name + " r = m_entry(" + text.args + ");\n";
        for (const Member& m : out.members)
        {
            // A member without a colour index gives -1 and is refused, so depth outputs are
            // outside the subset.
            const int n = AttrNumber(m.attr, "color");
            if (n < 0 || n > kMaxColorOutput || m.type.columns != 1)
                Fail(m.line, "fragment output " + m.name + " needs [[color(n)]]");
            ValueType four = m.type;
            four.rows = 4;
            text.decls += "layout(location = " + std::to_string(n) + ") out " + GlslTypeName(four) + " m_c" + std::to_string(n) + ";\n";
            text.main += "    m_c" + std::to_string(n) + " = " + GlslTypeName(four) + "(r." + Rename(m.name) + ");\n";
            // One bit for each location written: members at color(0) and color(2) give a mask of
            // 5.
            iface.colorMask |= 1u << n;
        }
    }

    // The helper functions, then the entry under the name main calls.
    std::string EmitFunctions(const Function& f, StageContext& ctx, const StageText& text)
    {
        // Must run after the parameters and outputs are handled, since it uses the finished
        // signature, the texture names and the entry's return type. Helpers keep their source
        // order, which puts a helper ahead of those that call it later in the file.
        std::string functions;
        for (const Function& h : m_Functions)
        {
            if (!h.kind.empty())
                continue;
            std::string sig;
            // Texture names belong to one helper only; left over, they would change how the same
            // name is mapped in the next one.
            m_HelperTextures.clear();
            for (const Param& p : h.params)
            {
                ValueType vt;
                std::string type = ParseValueType(p.type, vt) ? GlslTypeName(vt) : p.type;
                // A texture passed in is GLSL's sampler of that texture; the sampler passed
                // with it, its slot (the entry's binding samples with it).
                if (p.type == "texture2d" || p.type == "texturecube" || p.type == "depth2d")
                {
                    type = p.type == "texture2d" ? "highp sampler2D" : p.type == "depth2d" ? "highp sampler2DShadow" : "highp samplerCube";
                    m_HelperTextures.insert(p.name);
                }
                else if (p.type == "sampler")
                    type = "int";
                sig += (sig.empty() ? "" : ", ") + type + " " + Rename(p.name);
            }
            ValueType hr;
            // void and struct names aren't value types and are written unchanged.
            const std::string ret = ParseValueType(h.returnType, hr) ? GlslTypeName(hr) : h.returnType;
            functions += ret + " " + Rename(h.name) + "(" + sig + ") {\n" + EmitBody(h.bodyBegin, h.bodyEnd, nullptr) + "}\n";
        }
        functions += text.entryReturn + " m_entry(" + text.signature + ") {\n" + EmitBody(f.bodyBegin, f.bodyEnd, &ctx) + "}\n";
        return functions;
    }

    // Builds the complete program and interface of one stage. The order of the steps below
    // matters, as each of them adds to text or ctx what a later one reads.
    MetalShaderInterface EmitStage(const Function& f)
    {
        MetalShaderInterface iface;
        iface.name = f.name;
        iface.vertex = f.kind == "vertex";
        // Set before the prelude, because the constants already go through EmitBody.
        m_Fragment = !iface.vertex;
        StageContext ctx{iface.vertex, {}, {}, {}, &iface};
        StageText text;
        text.decls = EmitPrelude();
        if (m_Fragment && Uses("dfdy"))
        {
            FragmentPosition(text);  // declares the rows' mapping
            // One overload for each width, as GLSL has no generic functions. Multiplying by the
            // row scale turns the derivative the same way as the position.
            for (const char* t : {"float", "vec2", "vec3", "vec4"})
                text.decls += std::string(t) + " m_dfdy(" + t + " x) { return " + kFragmentRowsUniform + ".x * dFdy(x); }\n";
        }
        // Puts the coordinate and the reference value into the single vector that GLSL expects for
        // a shadow lookup.
        if (Uses("depth2d"))
            text.decls += "float m_sampleCompare(highp sampler2DShadow t, vec2 p, float z) { return texture(t, vec3(p, z)); }\n";
        EmitParams(f, ctx, iface, text);
        // Setup goes in here, so the parameters must have been processed by now.
        text.main = "void main() {\n" + text.setup;
        if (text.stageIn)
            EmitStageInputs(iface, text);
        if (iface.vertex)
            EmitVertexOutputs(f, text);
        else
            EmitFragmentOutputs(f, iface, text);
        text.main += "}\n";
        // Written after main's text but placed before it in the program, since GLSL needs
        // functions defined before they are called. Mapping the entry's body also sets the sampled
        // flags that the next loop reads.
        const std::string functions = EmitFunctions(f, ctx, text);
        // Textures named by no sample call still take their sampler from slot = texture slot.
        for (MetalTextureUse& use : iface.textures)
            if (!use.sampled)
                use.sampler.samplerSlot = use.textureSlot;
        iface.glsl = text.decls + functions + text.main;
        return iface;
    }
};
}

// The file's one entry point. A library is translated as a whole or not at all: one refused
// construct rejects every function in it. On success description and reason are left as they were.
bool TranslateMetalLibrary(const std::string& source, std::vector<MetalShaderInterface>& functions,
                           std::string& description, std::string& reason)
{
    functions.clear();
    try
    {
        // The constructor already scans the source and may throw, so it has to sit inside the try
        // block too.
        Translator(source).Run(functions);
        return true;
    }
    catch (const Failure& failure)
    {
        // Stages finished before the failure are thrown away, so the caller doesn't get part of a
        // library.
        functions.clear();
        description = "Compilation failed: the source leaves the supported shading-language subset";
        reason = failure.reason;
        return false;
    }
}
