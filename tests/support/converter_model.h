// Plain models of byteloom's text and of its tail parsing, written apart
// from the converter so that the tests compare two ways of getting there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The whole destination text for `source`.
std::string model_db_text(const Bytes& source);

struct ModelNames {
    bool found = false;
    std::string source, dest;
};

// `tail` as DOS keeps it; positions 126 and on are never looked at.
ModelNames model_parse_tail(const std::string& tail);
