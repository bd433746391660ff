// Fuzz check of byteloom's formatter and tail parser against the plain
// models: any input is a source to format, in blocks and with a failing
// write chosen by the input, and a command tail to parse.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/command_tail.h"
#include "tests/support/converter_run.h"

namespace {

void expect_text(const std::string& got, const std::string& want, const char* what) {
    if (got == want) return;
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    std::fprintf(stderr, "%s: got %zu bytes, want %zu, first difference at byte %zu\n", what,
                 got.size(), want.size(), at);
    std::abort();
}

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Block sizes 0 ... 256, two input bytes each, read from the input's end
// so that they vary apart from the source's first bytes.
std::vector<uint16_t> chunks_from(const Bytes& input) {
    std::vector<uint16_t> chunks;
    for (size_t at = input.size(); at >= 2; at -= 2)
        chunks.push_back(static_cast<uint16_t>((input[at - 1] << 8 | input[at - 2]) % 257));
    return chunks;
}

// The first byte picks the write that fails: 1 ... 16 for 240 ... 255, none
// below; the rest is the source.
void check_formatter(const Bytes& input) {
    int failing_write = !input.empty() && input[0] >= 240 ? input[0] - 239 : 0;
    Bytes source(input.begin() + (input.empty() ? 0 : 1), input.end());
    std::string text = model_db_text(source);
    size_t writes = (text.size() + 255) / 256;
    ConverterRun run = run_formatter_in_chunks(
        source, chunks_from(input),
        failing_write ? fail_at(failing_write) : scripted::TransferRule{});

    if (failing_write == 0 || static_cast<size_t>(failing_write) > writes) {
        expect_text(run.text("out"), text, "text against the model");
        expect(run.console.empty(), "console not empty");
        expect(run.result.return_code == 0, "return code of a whole run");
        expect(run.write_sizes.size() == writes, "count of writes");
        for (size_t i = 0; i + 1 < writes; ++i)
            expect(run.write_sizes[i] == 256, "a write before the last is not 256 bytes");
        expect(run.write_sizes.back() == text.size() - 256 * (writes - 1), "last write's size");
    } else {
        std::string kept = text.substr(0, 256 * (failing_write - 1));
        expect(!run.has("out"), "destination left after a failed write");
        expect_text(as_text(run.removed["out"]), kept, "text written before a failed write");
        expect_text(run.console, WRITE_ERROR_TEXT, "console after a failed write");
        expect(run.result.return_code == 1, "return code after a failed write");
        expect(run.write_sizes.size() == static_cast<size_t>(failing_write),
               "writes after a failure");
    }
}

// The tail sits in a buffer of exactly its length, CR added, so a look past
// it is a fault the sanitizer sees. A NUL typed into a name ends the name
// as the program sees it.
void check_parser(const Bytes& input) {
    std::string typed = as_text(input) + "\r";
    std::vector<char> tail(typed.begin(), typed.end());
    const char* source = "unset";
    const char* dest = "unset";
    bool found = dos::parse_command_tail(tail.data(), &source, &dest);
    ModelNames model = model_parse_tail(typed);
    expect(found == model.found, "parser and model disagree on finding two names");
    if (!found) {
        expect(std::string(source) == "unset" && std::string(dest) == "unset",
               "a failed parse changed the names");
        return;
    }
    auto seen = [](const std::string& name) { return name.substr(0, name.find('\0')); };
    expect_text(source, seen(model.source), "source name");
    expect_text(dest, seen(model.dest), "destination name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;  // long sources add nothing the blocks do not
    Bytes input(data, data + size);
    check_formatter(input);
    check_parser(input);
    return 0;
}
