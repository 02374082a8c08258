#pragma once

// Attribute values as the Forms-to-XML converter writes them: XML escaping of &, < and "
// (> and ' stay raw), tabs as &#x9;, and newlines double-escaped as &amp;#10;.

#include <string>
#include <string_view>

// True when every & in a raw attribute value starts a well-formed reference and no < occurs.
bool IsValidRawValue(std::string_view raw);
// The text of a raw attribute value: references resolved, then each "&#10;" made a newline.
// Raw tabs and newlines are kept as they are (no attribute-value normalization).
std::string DecodeValue(std::string_view raw);
// DecodeValue into `out`, whose storage is kept; `raw` must not lie within `out`.
void DecodeValueInto(std::string_view raw, std::string& out);
// DecodeValue onto the end of `out`; `raw` must not lie within `out`.
void DecodeValueAppend(std::string_view raw, std::string& out);
// The raw attribute value of a text, as the converter writes it.
std::string EncodeValue(std::string_view text);
// Offset of the first byte that is not part of a UTF-8 sequence, or npos.
size_t FindInvalidUtf8(std::string_view s);
// True when a text can be stored in an attribute: UTF-8 without control characters other than
// tab, newline and carriage return, which XML cannot hold.
bool IsWritableText(std::string_view text);
