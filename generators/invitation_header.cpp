// Makes the header the scroller's message is compiled from, out of an
// invitation file:   invitation_header FILE OUT.h
// The header defines MESSAGE_RUNS, a string literal of the 1,333 message
// bytes whose closing NUL is the end code.
#include <cstdio>
#include <string>
#include <vector>

#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/message_layout.h"

namespace {

constexpr size_t TEXT_PIECE = 64;

// One piece of the literal: a title code stands alone, so that no digit
// after it can be read as part of its escape.
std::string literal_piece(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    std::string piece = "\"";
    for (size_t i = from; i < to; ++i) {
        uint8_t b = bytes[i];
        // A question mark too, so that no compiler reads a trigraph.
        if (b == '"' || b == '\\' || b == '?') piece += '\\';
        if (b < 32) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            piece += escape;
        } else {
            piece += static_cast<char>(b);
        }
    }
    return piece + "\"";
}

std::string header_text(const std::vector<uint8_t>& message) {
    std::string text = "// Made by the build from the invitation file; edit that instead.\n"
                       "#define MESSAGE_RUNS \\\n";
    size_t from = 0;
    // Every byte but the end code, in pieces that end at each title code.
    size_t last = message.size() - 1;
    while (from < last) {
        size_t to = from;
        while (to < last && message[to] >= 32 && to - from < TEXT_PIECE) ++to;
        if (to == from) ++to;
        text += "    " + literal_piece(message, from, to) + (to < last ? " \\\n" : "\n");
        from = to;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: invitation_header FILE OUT.h\n");
        return 2;
    }
    invitation::Invitation parsed;
    if (!invitation::load_invitation("invitation_header", argv[1], parsed)) return 1;
    std::string text = header_text(invitation::message_bytes(parsed));
    std::FILE* out = std::fopen(argv[2], "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::perror(argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
