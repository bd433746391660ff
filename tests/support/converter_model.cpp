#include "tests/support/converter_model.h"

std::string model_db_text(const Bytes& source) {
    if (source.empty()) return " db \r\n";
    std::vector<std::string> lines(1);
    for (uint8_t b : source) {
        std::string& line = lines.back();
        line += line.empty() ? " db " : ",";
        line += std::to_string(b);
        if (line.size() >= 71) lines.emplace_back();
    }
    // A last value that filled its line leaves an empty last line.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

ModelNames model_parse_tail(const std::string& tail) {
    std::string seen = tail.substr(0, 126);
    bool bounded = seen.find('\r') == std::string::npos;
    seen = seen.substr(0, seen.find('\r'));
    std::vector<std::string> words;
    size_t end = 0;  // just past the last word taken
    for (size_t at = 0; words.size() < 2 && at < seen.size();) {
        if (seen[at] == ' ') {
            ++at;
            continue;
        }
        end = seen.find(' ', at);
        if (end == std::string::npos) end = seen.size();
        words.push_back(seen.substr(at, end - at));
        at = end;
    }
    ModelNames names;
    // With no CR in reach, the second name needs a space before the bound.
    names.found = words.size() == 2 && !(bounded && end == 126);
    if (names.found) {
        names.source = words[0];
        names.dest = words[1];
    }
    return names;
}
