// Runs byteloom's driver, or its formatter alone, on the scripted backend.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted/scripted.h"
#include "tests/support/converter_model.h"

// The texts byteloom prints, as a user sees them. Inline, so that tables
// of cases in other files can be built from them at start-up.
inline const std::string BANNER_TEXT = "\r\nbyteloom v1.01 - any file to assembler db lines\r\n";
inline const std::string USAGE_TEXT =
    "Optimized for MS-DOS 6.22.\r\nPlease use: byteloom.exe <source_file> <dest_file>\r\n";
inline const std::string NOT_FOUND_TEXT = "\r\nSource file not found\r\n";
inline const std::string SAME_FILE_TEXT = "\r\nDestination is the source file\r\n";
inline const std::string READ_ERROR_TEXT = "\r\nIncorrect source length or read error\r\n";
inline const std::string WRITE_ERROR_TEXT = "\r\nWrite error!\r\n";
inline const std::string COMPLETE_TEXT = "...complete.\r\n";
// The host's word on a run ended by SIGINT or SIGTERM.
inline const std::string INTERRUPTED_TEXT = "\r\nInterrupted\r\n";
std::string size_report(const std::string& name, uint64_t size);
// A source whose length shows only at its end: its name before the text,
// and the count of bytes read after "...complete.".
std::string stream_report(const std::string& name);
std::string count_report(uint64_t size);

struct ConverterSetup {
    std::vector<std::string> arguments;
    std::optional<std::string> command_tail;  // set: the DOS form, from this tail
    std::map<std::string, Bytes> files;
    std::vector<std::pair<std::string, std::string>> links;  // new name, existing
    std::set<std::string> uncreatable;
    std::set<std::string> streamed;  // read as pipes are
    scripted::TransferRule read_rule;
    scripted::TransferRule write_rule;
    bool closes_fail = false;
};

struct ConverterRun {
    scripted::RunResult result;
    std::string console;
    std::map<std::string, Bytes> files;  // every file after the run
    std::map<std::string, Bytes> removed;  // unfinished destinations taken away
    std::vector<uint16_t> write_sizes;
    std::vector<uint16_t> read_sizes;    // as asked, capped at what is left
    int open_handles = 0;

    bool has(const std::string& name) const { return files.count(name) != 0; }
    std::string text(const std::string& name) const;
};

ConverterRun run_converter(const ConverterSetup& setup);

// The formatter as the driver uses it, on `source` in 256-byte blocks, into
// the file "out".
ConverterRun run_formatter(const Bytes& source, scripted::TransferRule write_rule = {});
// The same with the blocks' sizes (0 ... 256) taken from `chunks` in turn,
// then 256 each once they run out.
ConverterRun run_formatter_in_chunks(const Bytes& source, const std::vector<uint16_t>& chunks,
                                     scripted::TransferRule write_rule = {});

// print_size(value) alone; the console holds what it printed.
std::string printed_size(uint64_t value);

// Rules: the call numbered `call` moves `count` bytes, or fails.
scripted::TransferRule cut_at(int call, uint16_t count);
scripted::TransferRule fail_at(int call);

// Bytes of every decimal width, in an order no formatter state repeats.
Bytes sample_bytes(size_t count, uint32_t seed = 1);
std::string as_text(const Bytes& bytes);

// A case's description as a test name: its letters and digits.
std::string test_name(const char* description);
