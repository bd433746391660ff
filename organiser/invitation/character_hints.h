// What to write instead of the characters word processors put in for
// plain ones: curly quotes, dashes, the ellipsis, the no-break space and
// accented letters.
#pragma once

#include <cstdint>
#include <string>

namespace invitation {

// The plain characters that stand for `code_point`, or "" when none do.
std::string plain_replacement(uint32_t code_point);

// Marks that combine with the letter before them (U+0301 and the like).
bool is_combining_mark(uint32_t code_point);

}  // namespace invitation
