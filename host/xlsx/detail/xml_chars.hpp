// The characters of an XML part checked before anything reads it: what other applications
// refuse as not well-formed must not come in, or it would go out again in a saved workbook.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host::xlsx::detail {

// The first fault in the characters of `bytes`, as a phrase with its byte offset ("invalid
// UTF-8 at byte 120"), or nothing when every character is one XML allows. Checked: the UTF-8
// encoding (no overlong forms, surrogates or code points beyond U+10FFFF), control characters
// other than tab and line ends, U+FFFE and U+FFFF, and the code points that numeric character
// references (&#...;) stand for. A part that starts with a UTF-16 byte order mark is checked
// for unpaired surrogates instead.
std::optional<std::string> xml_character_fault(std::string_view bytes);

// Whether a part of that name or content type is XML and so gets the check above.
bool is_xml_part(std::string_view name, std::string_view content_type = {});

}  // namespace host::xlsx::detail
