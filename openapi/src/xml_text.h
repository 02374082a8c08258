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
// The raw attribute value of a text, as the converter writes it.
std::string EncodeValue(std::string_view text);
