// The rules of an invitation file, and what a valid one says:
//   lines 1 to 3  the title lines, at most 26 characters each, closing
//                 spaces dropped
//   line 4        empty
//   lines 5 ...   the running text, at most 1,173 characters once each
//                 line's closing spaces are dropped and the lines are
//                 joined with one space (blank lines at the end ignored)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

constexpr size_t TITLE_COUNT = 3;
constexpr size_t TITLE_WIDTH = 26;
constexpr size_t TEXT_WIDTH = 1173;
// A file far larger than any invitation is refused unread.
constexpr size_t FILE_LIMIT = 65536;
// Faults listed before the rest are only counted: a screenful.
constexpr size_t FAULTS_LISTED = 20;

struct Fault {
    size_t line;    // from 1; 0 when the fault is the whole file's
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

// A file of more than `limit` bytes is refused unread; the editor reads its
// form's own text whatever its size, for the lengths it shows.
Invitation read_invitation(const std::string& file_bytes, size_t limit = FILE_LIMIT);

// Why a file of `size` bytes is refused; `exact` is false when only the
// first FILE_LIMIT + 1 bytes were read.
std::string size_fault(uint64_t size, bool exact);

// "FILE:LINE:COLUMN: text", or "FILE:LINE: text" for a whole line, or
// "FILE: text" for the whole file.
std::string fault_report(const std::string& file_name, const Fault& fault);

// One report a line, the first FAULTS_LISTED of them, then how many more.
std::string fault_listing(const std::string& file_name, const std::vector<Fault>& faults);

// 1173 as "1,173".
std::string with_thousands(uint64_t n);

}  // namespace invitation
