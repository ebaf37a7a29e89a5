#pragma once

#include <rapidjson/error/error.h>

#include "Runtime/JSONSerialize/JSONAllocator.h"

// Turning JSON text into a document. The parse is iterative, so the depth of the text costs heap
// (the parse stack), never native stack; nesting beyond kMaxJSONNesting arrays and objects stops
// the parse with rapidjson::kParseErrorTermination, so no later step (the document's own
// destruction and copies recurse) meets a deeper tree. NaN, Infinity and -Infinity are accepted
// as numbers: the writer writes them so (JSONWrite::OutputToString), and what is written reads
// back.
const int kMaxJSONNesting = 512;

// Parses NUL-terminated UTF-8 text into `document` (replacing what it held; on failure it is
// left null). In place: strings are unescaped inside `text`, which the document then points
// into, so the text must stay writable and alive as long as the document. Otherwise strings are
// copied and `text` is not changed. Returns the parse error code (kParseErrorNone on success).
rapidjson::ParseErrorCode ParseJSONText(JSONDocument& document, char* text, bool inSitu);

// The English text of a parse error code; "Unknown error." for codes past the known ones.
const char* JSONParseErrorMessage(int code);
