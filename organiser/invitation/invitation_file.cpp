/*
 * Reads an invitation's bytes into titles and text in glyph codes, collecting faults instead of
 * stopping at the first. read_invitation refuses a file as a whole for its size, encoding or line
 * ends; otherwise read_titles, check_separator and read_text go over the same lines and add to one
 * fault list, sorted at the end. Lengths are counted in glyph codes, so codes_of gives a refused
 * character a place as well. The functions at the end word the faults for the user.
 */
#include "organiser/invitation/invitation_file.h"

#include <algorithm>
#include <cstdint>

#include "organiser/invitation/character_hints.h"
#include "organiser/invitation/file_encoding.h"
#include "organiser/invitation/glyph_codes.h"
#include "organiser/invitation/text_lines.h"

namespace invitation {
namespace {

constexpr size_t SEPARATOR_LINE = TITLE_COUNT + 1;

// How many combining marks follow line[at].
size_t marks_after(const Line& line, size_t at) {
    size_t count = 0;
    // The invalid_byte test keeps a stray byte from being judged by its value as though it were a
    // code point.
    while (at + 1 + count < line.size() && !line[at + 1 + count].invalid_byte &&
           is_combining_mark(line[at + 1 + count].code_point))
        ++count;
    return count;
}

// How many bytes that are not UTF-8 follow each other from line[at].
size_t invalid_run(const Line& line, size_t at) {
    size_t count = 0;
    while (at + count < line.size() && line[at + count].invalid_byte) ++count;
    return count;
}

// A line's glyph codes, and what its faults' hints would make of its
// length: `hinted_extra` more characters, from the faults at `lengthening`.
struct Codes {
    std::string codes;
    size_t hinted_extra = 0;
    std::vector<size_t> lengthening;  // indices into the faults
};

// Glyph codes of `line`, with a fault for each character that has none: a
// letter with combining marks is one fault, at the letter, and so is a run
// of bytes that are not UTF-8 (with any marks after it).
Codes codes_of(const Line& line, size_t line_number, std::vector<Fault>& faults) {
    Codes out;
    for (size_t i = 0; i < line.size(); ++i) {
        uint8_t code = 0;
        size_t invalid = invalid_run(line, i);
        if (invalid > 0) {
            Line run(line.begin() + i, line.begin() + i + invalid);
            faults.push_back({line_number, i + 1, not_utf8_reason(run)});
            // A NUL for each byte keeps the length count going; marks after the run are skipped
            // without one.
            out.codes.append(invalid, '\0');
            // Ends on the last character dealt with, as the loop adds one: a run of 3 at index 5
            // followed by 2 marks sets i to 9, and the next round starts at 10.
            i += invalid - 1 + marks_after(line, i + invalid - 1);
            continue;
        }
        size_t marks = marks_after(line, i);
        if (marks > 0) {
            Line marked(line.begin() + i, line.begin() + i + 1 + marks);
            faults.push_back({line_number, i + 1, marked_letter_reason(marked)});
            i += marks;
        } else if (!glyph_code(line[i], code)) {
            faults.push_back({line_number, i + 1, no_glyph_reason(line[i])});
            size_t plain = plain_replacement(line[i].code_point).size();
            // The character itself is counted already, so a three-character replacement adds 2.
            if (plain > 1) {
                out.hinted_extra += plain - 1;
                out.lengthening.push_back(faults.size() - 1);
            }
        }
        // For a refused character code is still 0, so it adds one NUL, and a letter with its marks
        // counts as one.
        out.codes += static_cast<char>(code);
    }
    return out;
}

// Where following the hints would take a title or the text over its limit,
// the hints that lengthen it say so.
void note_hinted_length(const Codes& codes, size_t length, size_t limit, const char* what,
                        std::vector<Fault>& faults) {
    size_t hinted = length + codes.hinted_extra;
    // Over the limit already, the line or text gets a fault of its own; within it even with the
    // hints, there is nothing to say. A title of 25 with one three-character hint gives 27 and is
    // noted.
    if (length > limit || hinted <= limit) return;
    for (size_t at : codes.lengthening)
        faults[at].text += std::string(", but the ") + what + " is then " + with_thousands(hinted) +
                           " characters, over the limit of " + with_thousands(limit);
}

bool is_blank(const Line& line) {
    // True for an empty line too; a tab is not blank.
    return std::all_of(line.begin(), line.end(),
                       [](const Character& c) { return c.code_point == ' '; });
}

Line without_closing_spaces(Line line) {
    while (!line.empty() && line.back().code_point == ' ') line.pop_back();
    return line;
}

void read_titles(const std::vector<Line>& lines, Invitation& invitation) {
    for (size_t t = 0; t < TITLE_COUNT && t < lines.size(); ++t) {
        Codes title = codes_of(without_closing_spaces(lines[t]), t + 1, invitation.faults);
        invitation.titles[t] = title.codes;
        // A letter with its combining marks is one character, as in the text.
        size_t length = title.codes.size();
        note_hinted_length(title, length, TITLE_WIDTH, "title", invitation.faults);
        if (length > TITLE_WIDTH) {
            invitation.faults.push_back({t + 1, 0, "title is " + with_thousands(length) +
                                                       " characters; the limit is " +
                                                       with_thousands(TITLE_WIDTH)});
        }
    }
}

void check_separator(const std::vector<Line>& lines, Invitation& invitation) {
    if (lines.size() < SEPARATOR_LINE) {
        invitation.faults.push_back(
            {std::max<size_t>(lines.size(), 1), 0,
             "the file ends after " + std::to_string(lines.size()) +
                 (lines.size() == 1 ? " line" : " lines") +
                 "; it needs three title lines, an empty line and the running text"});
    } else if (!is_blank(lines[SEPARATOR_LINE - 1])) {
        invitation.faults.push_back(
            {SEPARATOR_LINE, 0, "line 4 must be empty, between the titles and the running text"});
    }
}

void read_text(const std::vector<Line>& lines, Invitation& invitation) {
    // A file of four lines or fewer skips both loops and leaves the text empty.
    size_t end = lines.size();
    while (end > SEPARATOR_LINE && is_blank(lines[end - 1])) --end;
    // The line of each character; a joining space counts to the line it ends.
    std::vector<size_t> line_of;
    Codes all;
    for (size_t i = SEPARATOR_LINE; i < end; ++i) {
        if (i > SEPARATOR_LINE) {
            // Lines a, empty and b give two spaces between a and b, since a blank line inside the
            // text is joined like the rest.
            invitation.text += ' ';
            // Index i is the previous line's number counted from 1.
            line_of.push_back(i);
        }
        Codes line = codes_of(without_closing_spaces(lines[i]), i + 1, invitation.faults);
        invitation.text += line.codes;
        line_of.insert(line_of.end(), line.codes.size(), i + 1);
        all.hinted_extra += line.hinted_extra;
        all.lengthening.insert(all.lengthening.end(), line.lengthening.begin(), line.lengthening.end());
    }
    size_t length = invitation.text.size();
    note_hinted_length(all, length, TEXT_WIDTH, "running text", invitation.faults);
    if (length > TEXT_WIDTH) {
        // Index 1,173 is the first character too many, so the fault points at the line where the
        // limit is passed. line_of has as many entries as the text, which makes the index valid
        // here.
        invitation.faults.push_back(
            {line_of[TEXT_WIDTH], 0,
             "running text is " + with_thousands(length) + " characters; the limit is " +
                 with_thousands(TEXT_WIDTH) + ": cut " + with_thousands(length - TEXT_WIDTH)});
    }
}

// Line order; within a line, characters by column before the whole line's.
void sort_faults(std::vector<Fault>& faults) {
    auto place = [](const Fault& f) {
        // Column 0 stands for the whole line and would sort first; SIZE_MAX puts it after the
        // columns.
        return std::make_pair(f.line, f.column == 0 ? SIZE_MAX : f.column);
    };
    std::stable_sort(faults.begin(), faults.end(),
                     [&](const Fault& a, const Fault& b) { return place(a) < place(b); });
}

}  // namespace

Invitation read_invitation(const std::string& file_bytes, size_t limit) {
    Invitation invitation;
    if (file_bytes.size() > limit) {
        invitation.faults.push_back({0, 0, size_fault(file_bytes.size(), true)});
        return invitation;
    }
    std::string encoding = wide_encoding(file_bytes);
    // Comes before the line split, because in UTF-16 or UTF-32 a line feed is two or four bytes
    // wide.
    if (!encoding.empty()) {
        invitation.faults.push_back({0, 0, "the file is " + encoding + " text; save it as UTF-8"});
        return invitation;
    }
    if (cr_line_ends(file_bytes)) {
        invitation.faults.push_back(
            {0, 0, "the file's lines end in CR alone (old Mac); save it with LF or CR LF line ends"});
        return invitation;
    }
    std::vector<Line> lines = text_lines(file_bytes);
    read_titles(lines, invitation);
    check_separator(lines, invitation);
    read_text(lines, invitation);
    // Sorting comes last because lengthening keeps positions in the fault list, which a reorder
    // would make wrong.
    sort_faults(invitation.faults);
    return invitation;
}

std::string size_fault(uint64_t size, bool exact) {
    std::string bytes = exact ? with_thousands(size) : "more than " + with_thousands(FILE_LIMIT);
    return "the file is " + bytes + " bytes; an invitation is at most " +
           with_thousands(FILE_LIMIT);
}

std::string fault_report(const std::string& file_name, const Fault& fault) {
    if (fault.line == 0) return file_name + ": " + fault.text;
    std::string place = file_name + ":" + std::to_string(fault.line) + ":";
    if (fault.column != 0) place += std::to_string(fault.column) + ":";
    return place + " " + fault.text;
}

std::string fault_listing(const std::string& file_name, const std::vector<Fault>& faults) {
    std::string listing;
    size_t listed = std::min(faults.size(), FAULTS_LISTED);
    for (size_t i = 0; i < listed; ++i) listing += fault_report(file_name, faults[i]) + "\n";
    // 25 faults list 20 and count 5.
    size_t rest = faults.size() - listed;
    if (rest > 0)
        listing += file_name + ": " + with_thousands(rest) + " more " +
                   (rest == 1 ? "fault" : "faults") + " not listed\n";
    return listing;
}

std::string with_thousands(uint64_t n) {
    std::string digits = std::to_string(n);
    // Goes from the right: 1234567 becomes 1234,567 and then 1,234,567; at reaches 1 and the loop
    // stops.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace invitation
