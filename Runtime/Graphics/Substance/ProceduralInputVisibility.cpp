/*
 * Decides whether a procedural input is shown by evaluating its visibleIf condition against the
 * current values of the material's inputs. IsProceduralInputVisible finds the input and hands its
 * condition to EvaluateCondition; there Order pulls tokens from a Tokenizer and puts them into
 * reverse Polish order, and Evaluate runs that sequence on a value stack. A condition that cannot
 * be read makes the input visible, so a mistake in it never hides anything. Nothing is cached
 * between calls: each one parses the text again.
 */
#include "Runtime/Graphics/Substance/ProceduralInputVisibility.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace proceduralvisibility
{
namespace
{
// The numeric order matters. Evaluate takes kOr to kDivide as binary and kNegate to kNot as unary,
// Order compares against kOpen to recognise a sign, and the codes index OperatorPrecedence. Codes
// from kComponentX upwards are not operators: they mark which component an input node reads.
enum Operator : int
{
    kOr = 0, kAnd = 1, kEqual = 2, kNotEqual = 3, kGreater = 4, kGreaterEqual = 5, kLess = 6, kLessEqual = 7,
    kAdd = 8, kSubtract = 9, kMultiply = 10, kDivide = 11, kNegate = 12, kIdentity = 13, kNot = 14,
    kOpen = 15, kClose = 16, kComponentX = 17,
};

// Indexed by operator code; a higher value binds tighter. In "a || b && c" the && (1) does not
// push out the waiting || (0), so b && c is computed first.
const int OperatorPrecedence[21] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 8};

const char kPrefix[] = "ProceduralInput VisibleIf evaluator error: ";

void Error(const std::string& text)
{
    ErrorString(std::string(kPrefix) + text);
}

void Warning(const char* text)
{
    WarningString(std::string(kPrefix) + text);
}

// The two messages that carry a name or a text keep at most 1022 characters, their prefix
// included: a condition of any length logs a bounded line.
void ErrorCut(const std::string& text)
{
    std::string message = std::string(kPrefix) + text;
    if (message.size() > 1022)
        message.resize(1022);
    ErrorString(message);
}

// The dot is not a name character, so in "input.size.x" the name ends at "size" and ".x" is left
// to be read as a component.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Splits a condition into nodes, one per call of Next. It borrows the text and the material, and
// input nodes point at the SubstanceInput that was found, so all of these must outlive the nodes'
// use.
class Tokenizer
{
public:
    Tokenizer(const ProceduralMaterial* material, const char* text) : m_Material(material), m_Text(text), m_Length(std::strlen(text)) {}

    // 1: a token; 0: the text is complete; -1: an error (logged).
    int Next(Node& token)
    {
        size_t p = SkipBlanks(m_Position);
        // Signs are taken before numbers are tried. Otherwise "3-1" could be read as 3 followed by
        // -1, two operands with no operator between them.
        if (p < m_Length && (m_Text[p] == '-' || m_Text[p] == '+'))
            return Operator(token, m_Text[p] == '-' ? kSubtract : kAdd, p + 1);
        // The letters i and n admit "inf" and "nan". The word "input" also gets in here, but when
        // nothing converts, end stays at the start and the later cases get their turn.
        if (p < m_Length && (std::isdigit(static_cast<unsigned char>(m_Text[p])) || m_Text[p] == '.' || m_Text[p] == 'i' || m_Text[p] == 'I' ||
                             m_Text[p] == 'n' || m_Text[p] == 'N'))
        {
            // As "%f" reads it: hexadecimal forms too.
            const char* end = nullptr;
            const float value = StringToFloatInCLocale(m_Text + p, &end);
            if (end != m_Text + p)
            {
                token = Node();
                token.type = Node::kNumber;
                token.number = value;
                m_Position = static_cast<size_t>(end - m_Text);
                return 1;
            }
        }
        static const struct { const char* text; int op; } kTwo[] = {{"||", kOr}, {"&&", kAnd}, {"==", kEqual}, {"!=", kNotEqual},
                                                                   {">=", kGreaterEqual}, {"<=", kLessEqual}};
        // Pairs are tried before single characters, or ">=" would become > with a stray = behind
        // it. A lone =, & or | matches nothing and ends in the error below.
        for (const auto& two : kTwo)
            if (p + 1 < m_Length && m_Text[p] == two.text[0] && m_Text[p + 1] == two.text[1])
                return Operator(token, two.op, p + 2);
        if (p < m_Length)
            switch (m_Text[p])
            {
                case '<': return Operator(token, kLess, p + 1);
                case '>': return Operator(token, kGreater, p + 1);
                // Both bracket shapes give the same codes, so Order pairs them by nesting and not
                // by shape.
                case '(': case '[': return Operator(token, kOpen, p + 1);
                case ')': case ']': return Operator(token, kClose, p + 1);
                case '*': return Operator(token, kMultiply, p + 1);
                case '/': return Operator(token, kDivide, p + 1);
                case '!': return Operator(token, kNot, p + 1);
                default: break;
            }
        const int reference = InputReference(token, p);
        if (reference != 0)
            return reference;
        if (m_Length - p >= 4 && std::strncmp(m_Text + p, "true", 4) == 0)
            return Boolean(token, true, p + 4);
        if (m_Length - p >= 5 && std::strncmp(m_Text + p, "false", 5) == 0)
            return Boolean(token, false, p + 5);
        // Reached with p at the end for empty text and for trailing blanks alike; every test above
        // checks the remaining length first.
        if (p >= m_Length)
            return 0;
        ErrorCut(std::string("unrecognized token at the end of the visibleIf expression: ") + (m_Text + m_Position));
        return -1;
    }

private:
    size_t SkipBlanks(size_t p) const
    {
        while (p < m_Length && std::isspace(static_cast<unsigned char>(m_Text[p])))
            ++p;
        return p;
    }

    int Operator(Node& token, int op, size_t end)
    {
        // Order passes the same node in every time, so it is reset here to drop fields left from
        // the previous token.
        token = Node();
        token.type = Node::kOperator;
        token.op = op;
        m_Position = end;
        return 1;
    }

    int Boolean(Node& token, bool value, size_t end)
    {
        token = Node();
        token.type = Node::kBoolean;
        token.boolean = value;
        m_Position = end;
        return 1;
    }

    // 0 when the text here is no input reference.
    int InputReference(Node& token, size_t p)
    {
        // Six characters are the word "input" plus at least one more, which keeps the read of
        // m_Text[q] below inside the text.
        if (m_Length - p < 6 || std::strncmp(m_Text + p, "input", 5) != 0)
            return 0;
        size_t q = p + 5;
        size_t nameBegin, nameEnd, end;
        if (m_Text[q] == '.')
        {
            nameBegin = nameEnd = q + 1;
            while (nameEnd < m_Length && IsNameCharacter(m_Text[nameEnd]))
                ++nameEnd;
            end = nameEnd;
        }
        else if (m_Text[q] == '[' && q + 1 < m_Length && m_Text[q + 1] == '"')
        {
            nameBegin = nameEnd = q + 2;
            while (nameEnd < m_Length && IsNameCharacter(m_Text[nameEnd]))
                ++nameEnd;
            // The quoted form, as in input["size"], needs both closing characters; the length is
            // tested before either is read.
            if (nameEnd + 1 >= m_Length || m_Text[nameEnd] != '"' || m_Text[nameEnd + 1] != ']')
                return 0;
            end = nameEnd + 2;
        }
        else
            return 0;
        const size_t length = nameEnd - nameBegin;
        if (length < 1 || length > 127)
            return 0;
        const std::string name(m_Text + nameBegin, length);
        const SubstanceInput* input = m_Material != nullptr ? m_Material->FindSubstanceInput(name) : nullptr;
        // A name the material lacks, or a null material, counts as the constant true and logs
        // nothing. With foo unknown, "input.foo && input.bar" depends on bar alone.
        if (input == nullptr)
            return Boolean(token, true, end);
        token = Node();
        token.type = Node::kInput;
        // For an input node, op holds the component instead of an operator. Without a suffix it is
        // x; kComponentX + 2 makes Evaluate read scalar[2].
        token.op = kComponentX;
        token.input = input;
        if (end + 1 < m_Length && m_Text[end] == '.' && std::strchr("xyzw", m_Text[end + 1]) != nullptr && m_Text[end + 1] != '\0')
        {
            const char letter = m_Text[end + 1];
            const int component = static_cast<int>(std::strchr("xyzw", letter) - "xyzw");
            // Refusing components the type does not have keeps Evaluate from reading a scalar that
            // is not part of the value: a two-component input accepts x and y but not z.
            if (component >= GetSubstanceInputComponentCount(input->internalType))
            {
                ErrorCut(std::string("component ") + letter + " does not exist for input " + name + ".");
                return -1;
            }
            token.op = kComponentX + component;
            end += 2;
        }
        m_Position = end;
        return 1;
    }

    const ProceduralMaterial* m_Material;
    const char* m_Text;
    size_t m_Length;
    // The first character not yet consumed. It moves only when a token is accepted.
    size_t m_Position = 0;
};

// Infix tokens into reverse Polish order; false on an error (logged).
bool Order(const ProceduralMaterial* material, const char* text, std::vector<Node>& output)
{
    Tokenizer tokenizer(material, text);
    // Holds waiting operators and opening brackets; operands go straight to the output. For "1 + 2
    // * 3", * binds tighter and leaves + waiting, and the final unwinding gives 1 2 3 * +.
    std::vector<Node> stack;
    int previousOperator = kOpen;  // a leading sign is unary
    bool previousWasOperator = true;
    Node token;
    for (;;)
    {
        const int result = tokenizer.Next(token);
        if (result < 0)
            return false;
        if (result == 0)
            break;
        if (token.type != Node::kOperator)
        {
            output.push_back(token);
            previousWasOperator = false;
            continue;
        }
        // A sign is unary at the start or after any operator but a closing bracket, the one code
        // above kOpen. So "2 * -3" negates 3, while "(1) - 2" subtracts.
        if ((token.op == kAdd || token.op == kSubtract) && previousWasOperator && previousOperator <= kOpen)
            token.op = token.op == kAdd ? kIdentity : kNegate;
        previousWasOperator = true;
        previousOperator = token.op;
        if (token.op == kOpen)
        {
            stack.push_back(token);
            continue;
        }
        if (token.op == kClose)
        {
            // Moves everything since the matching opening bracket to the output and drops both
            // brackets. Running out of stack means that no bracket was open.
            for (;;)
            {
                if (stack.empty())
                {
                    Error("mismatched parentheses.");
                    return false;
                }
                const Node top = stack.back();
                stack.pop_back();
                if (top.op == kOpen)
                    break;
                output.push_back(top);
            }
            continue;
        }
        // Popping on equal precedence groups from the left: "8 - 3 - 2" becomes 8 3 - 2 -, which
        // is 3 and not 7. The kOpen test is needed because the bracket's own precedence, 7, would
        // otherwise send it to the output.
        while (!stack.empty() && stack.back().op != kOpen && OperatorPrecedence[stack.back().op] >= OperatorPrecedence[token.op])
        {
            output.push_back(stack.back());
            stack.pop_back();
        }
        stack.push_back(token);
    }
    // An opening bracket left here goes to the output as well; Evaluate is what rejects it.
    while (!stack.empty())
    {
        output.push_back(stack.back());
        stack.pop_back();
    }
    return true;
}

Node MakeBoolean(bool value)
{
    Node node;
    node.type = Node::kBoolean;
    node.boolean = value;
    return node;
}

Node MakeNumber(float value)
{
    Node node;
    node.type = Node::kNumber;
    node.number = value;
    return node;
}

// Computes the ordered sequence; every error path logs and returns true. Inputs are turned into
// values as they are pushed, so the stack holds only booleans and numbers, and the conversions
// never meet an input or operator node from here.
bool Evaluate(const ProceduralMaterial* material, const std::vector<Node>& sequence)
{
    std::vector<Node> stack;
    for (const Node& token : sequence)
    {
        if (token.type == Node::kBoolean || token.type == Node::kNumber)
        {
            stack.push_back(token);
            continue;
        }
        if (token.type == Node::kInput)
        {
            // Boolean inputs use scalar[0] whatever component was named; the rest yield the
            // component chosen by the tokenizer as a number.
            if (token.input->type == kProceduralPropertyBoolean)
                stack.push_back(MakeBoolean(token.input->value.scalar[0] != 0.0f));
            else
                stack.push_back(MakeNumber(token.input->value.scalar[token.op - kComponentX]));
            continue;
        }
        if (token.op >= kNegate && token.op <= kNot)
        {
            if (stack.empty())
            {
                Error("not enough operands during RPN evaluation.");
                return true;
            }
            const Node value = stack.back();
            stack.pop_back();
            if (token.op == kNegate)
                stack.push_back(MakeNumber(-asFloat(value, material)));
            else if (token.op == kIdentity)
                stack.push_back(MakeNumber(asFloat(value, material)));
            else
                stack.push_back(MakeBoolean(!asBool(value, material)));
            continue;
        }
        if (token.op >= kOr && token.op <= kDivide)
        {
            if (stack.size() < 2)
            {
                Error("not enough operands during RPN evaluation.");
                return true;
            }
            // The right operand was pushed last and so comes off first. Swapping the two would
            // turn "5 - 2" into -3.
            const Node right = stack.back();
            stack.pop_back();
            const Node left = stack.back();
            stack.pop_back();
            switch (token.op)
            {
                case kOr: stack.push_back(MakeBoolean(asBool(left, material) || asBool(right, material))); break;
                case kAnd: stack.push_back(MakeBoolean(asBool(left, material) && asBool(right, material))); break;
                // Equality and ordering compare both sides as floats, exactly and without
                // tolerance. A boolean counts as 1 or 0, so "3 > 2 > 1" is false: the first
                // comparison gives true, read as 1, and 1 > 1 fails.
                case kEqual: stack.push_back(MakeBoolean(asFloat(left, material) == asFloat(right, material))); break;
                case kNotEqual: stack.push_back(MakeBoolean(asFloat(left, material) != asFloat(right, material))); break;
                case kGreater: stack.push_back(MakeBoolean(asFloat(left, material) > asFloat(right, material))); break;
                case kGreaterEqual: stack.push_back(MakeBoolean(asFloat(left, material) >= asFloat(right, material))); break;
                case kLess: stack.push_back(MakeBoolean(asFloat(left, material) < asFloat(right, material))); break;
                case kLessEqual: stack.push_back(MakeBoolean(asFloat(left, material) <= asFloat(right, material))); break;
                case kAdd: stack.push_back(MakeNumber(asFloat(left, material) + asFloat(right, material))); break;
                case kSubtract: stack.push_back(MakeNumber(asFloat(left, material) - asFloat(right, material))); break;
                case kMultiply: stack.push_back(MakeNumber(asFloat(left, material) * asFloat(right, material))); break;
                // Only kDivide is left for this case. Dividing by zero raises no error: the result
                // is an infinity or NaN, and both convert to true.
                default: stack.push_back(MakeNumber(asFloat(left, material) / asFloat(right, material))); break;
            }
            continue;
        }
        // An opening bracket never closed: the condition cannot be read, so the input shows.
        Error("unrecognized operand during RPN evaluation.");
        return true;
    }
    if (stack.empty())
    {
        Error("empty stack at the end of RPN evaluation.");
        return true;
    }
    // Two operands with no operator between them end up here, as in "1 2".
    if (stack.size() > 1)
    {
        Error("too many operands left in the stack at the end of RPN evaluation.");
        return true;
    }
    return asBool(stack.back(), material);
}
}

// Any number but zero is true, so a condition of just "0.5" shows the input. The node kinds that
// have no value warn and yield true, in line with showing the input when in doubt.
bool asBool(const Node& node, const ProceduralMaterial*)
{
    switch (node.type)
    {
        case Node::kBoolean: return node.boolean;
        case Node::kNumber: return node.number != 0.0f;
        case Node::kInput: Warning("ProceduralInput token should have been converted to bool already."); return true;
        case Node::kOperator: Warning("converting an operator to a bool is not supported."); return true;
        default: Warning("unknown operator type during to-bool conversion."); return true;
    }
}

// Lets booleans take part in arithmetic and comparisons as 1 and 0. Nodes without a value give 1,
// the number that converts to true.
float asFloat(const Node& node, const ProceduralMaterial*)
{
    switch (node.type)
    {
        case Node::kBoolean: return node.boolean ? 1.0f : 0.0f;
        case Node::kNumber: return node.number;
        case Node::kInput: Warning("ProceduralInput token should have been converted to float already."); return 1.0f;
        case Node::kOperator: Warning("converting an operator to a float is not supported."); return 1.0f;
        default: Warning("unknown operator type during to-float conversion."); return 1.0f;
    }
}

// Having no condition is normal and means visible, without a log entry. The same goes for text
// that leaves no nodes, such as blanks alone or "()", which Evaluate would report as an empty
// stack.
bool EvaluateCondition(const ProceduralMaterial* material, const char* condition)
{
    if (condition == nullptr || condition[0] == '\0')
        return true;
    std::vector<Node> sequence;
    if (!Order(material, condition, sequence) || sequence.empty())
        return true;
    return Evaluate(material, sequence);
}
}

// A null material or an unknown name is visible, again without a log entry. Conditions read the
// values of other inputs and not their visibility, so two inputs whose conditions name each other
// cause no recursion.
bool IsProceduralInputVisible(const ProceduralMaterial* material, const DerudStr& name)
{
    const SubstanceInput* input = material != nullptr ? material->FindSubstanceInput(std::string(name.c_str())) : nullptr;
    if (input == nullptr)
        return true;
    return proceduralvisibility::EvaluateCondition(material, input->visibleIf.c_str());
}
