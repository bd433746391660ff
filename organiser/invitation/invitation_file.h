// The rules of an invitation file, and what a valid one says:
//   lines 1 to 3  the title lines, at most 26 characters each
//   line 4        empty
//   lines 5 ...   the running text, at most 1,173 characters once each
//                 line's closing spaces are dropped and the lines are
//                 joined with one space (blank lines at the end ignored)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace invitation {

constexpr size_t TITLE_COUNT = 3;
constexpr size_t TITLE_WIDTH = 26;
constexpr size_t TEXT_WIDTH = 1173;

struct Fault {
    size_t line;    // from 1
    size_t column;  // from 1, in characters; 0 when the fault is the whole line's
    std::string text;
};

// Titles and text in glyph codes (as written, before any centring or
// padding); meaningful only when `faults` is empty.
struct Invitation {
    std::string titles[TITLE_COUNT];
    std::string text;
    std::vector<Fault> faults;  // in file order
};

Invitation read_invitation(const std::string& file_bytes);

// "FILE:LINE:COLUMN: text", or "FILE:LINE: text" for a whole line.
std::string fault_report(const std::string& file_name, const Fault& fault);

// Every fault's report, one line each: what `invitation check` prints.
std::string fault_lines(const std::string& file_name, const Invitation& invitation);

// 1173 as "1,173".
std::string with_thousands(size_t n);

}  // namespace invitation
