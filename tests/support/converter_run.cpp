/*
 * Runs the converter, or just its formatting and size printing, on a scripted machine held in
 * memory, and copies the outcome into a ConverterRun. Each run resets the shared machine, sets up
 * its input, calls scripted::run with an entry function, and then reads the machine's state. Rules
 * passed in the script decide how much each read or write transfers. The machine and the file's
 * static inputs are shared, so runs must not overlap.
 */
#include "tests/support/converter_run.h"

#include "converter/converter.h"
#include "converter/db_writer.h"
#include "platform/services.h"

std::string size_report(const std::string& name, uint64_t size) {
    return "Source file " + name + " " + std::to_string(size) + " bytes...\r\n";
}

std::string stream_report(const std::string& name) {
    return "Source file " + name + ", read as it comes...\r\n";
}

std::string count_report(uint64_t size) { return std::to_string(size) + " bytes read.\r\n"; }

namespace {

// Entry functions take no parameters, so their input is passed through these. The pointers are
// borrowed and must stay valid until scripted::run returns.
const Bytes* format_source;
const std::vector<uint16_t>* format_chunks;
uint64_t size_to_print;

void format_entry() {
    converter::reset_db_writer();
    // The formatted text lands in the file "out", which is the name to look up in the result.
    platform::create_file("out", 0, &converter::db_writer.dest_handle);
    converter::emit_line_prefix();
    size_t chunk = 0;
    for (size_t at = 0; at < format_source->size(); ++chunk) {
        // Once the listed sizes run out, chunks are 256 bytes, and the last is cut to what
        // remains: 600 bytes with the list {100} go in as 100, 256 and 244. A listed 0 makes an
        // empty call and moves on to the next size.
        size_t n = chunk < format_chunks->size() ? (*format_chunks)[chunk] : 256;
        n = std::min(n, format_source->size() - at);
        converter::convert_bytes(format_source->data() + at, static_cast<uint16_t>(n));
        at += n;
    }
    converter::finish_output();
    platform::close_file(converter::db_writer.dest_handle, true);
    platform::terminate(0);
}

void print_size_entry() {
    converter::print_size(size_to_print);
    platform::terminate(0);
}

ConverterRun collect(const scripted::RunResult& result) {
    scripted::Machine& m = scripted::machine();
    ConverterRun run;
    run.result = result;
    run.console = m.console;
    // Copies the contents, so the result stays valid after the next reset.
    for (const auto& [name, data] : m.files) run.files[name] = *data;
    run.removed = m.removed;
    run.write_sizes = m.write_sizes;
    run.open_handles = m.open_handles;
    return run;
}

// Wraps the setup's read rule to note what each read was asked.
scripted::TransferRule noting(scripted::TransferRule rule, std::vector<uint16_t>* asked) {
    // `asked` is captured as a pointer, so the vector must outlive the run. It records the count
    // requested, not the count the rule then grants. With no rule set, every read gets all it
    // asked for.
    return [rule, asked](int call, uint16_t count) {
        asked->push_back(count);
        return rule ? rule(call, count) : scripted::Transfer{false, count};
    };
}

}  // namespace

std::string ConverterRun::text(const std::string& name) const {
    auto it = files.find(name);
    // A missing file gives the same empty text as an empty file; look in `files` to tell them
    // apart.
    return it == files.end() ? std::string() : as_text(it->second);
}

ConverterRun run_converter(const ConverterSetup& setup) {
    // Must come first, or files and console text from an earlier run would show up in this one.
    scripted::reset();
    for (const auto& [name, data] : setup.files) scripted::add_file(name, data);
    for (const auto& [name, existing] : setup.links) scripted::add_link(name, existing);
    scripted::machine().uncreatable = setup.uncreatable;
    scripted::machine().streamed = setup.streamed;
    std::vector<uint16_t> reads;
    scripted::Script script;
    script.arguments = setup.arguments;
    script.command_tail = setup.command_tail;
    script.read_rule = noting(setup.read_rule, &reads);
    script.write_rule = setup.write_rule;
    script.closes_fail = setup.closes_fail;
    ConverterRun run = collect(scripted::run(converter::converter_main, script));
    // collect() can't see the noted reads, so they are added once the run is over.
    run.read_sizes = reads;
    return run;
}

ConverterRun run_formatter(const Bytes& source, scripted::TransferRule write_rule) {
    // The empty chunk list is a temporary that lives until this call returns, which is long enough
    // for the pointer kept to it.
    return run_formatter_in_chunks(source, {}, std::move(write_rule));
}

ConverterRun run_formatter_in_chunks(const Bytes& source, const std::vector<uint16_t>& chunks,
                                     scripted::TransferRule write_rule) {
    scripted::reset();
    format_source = &source;
    format_chunks = &chunks;
    scripted::Script script;
    script.write_rule = std::move(write_rule);
    return collect(scripted::run(format_entry, script));
}

std::string printed_size(uint64_t value) {
    scripted::reset();
    size_to_print = value;
    scripted::run(print_size_entry, scripted::Script{});
    return scripted::machine().console;
}

scripted::TransferRule cut_at(int call, uint16_t count) {
    return [call, count](int at, uint16_t asked) {
        // cut_at(2, 10) lets call 2 transfer 10 and leaves the others at the full count asked.
        return scripted::Transfer{false, at == call ? count : asked};
    };
}

scripted::TransferRule fail_at(int call) {
    return [call](int at, uint16_t asked) { return scripted::Transfer{at == call, asked}; };
}

Bytes sample_bytes(size_t count, uint32_t seed) {
    Bytes bytes(count);
    uint32_t state = seed;
    for (uint8_t& b : bytes) {
        // The same seed gives the same bytes on every platform, as unsigned arithmetic wraps at 32
        // bits. Bits 16 to 23 are used because the lowest bits of such a generator repeat quickly.
        // Seed 1 gives the state 1103527590 and a first byte of 198.
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string test_name(const char* description) {
    std::string name;
    bool word_start = true;
    for (const char* p = description; *p; ++p) {
        // isalnum and toupper are undefined for negative values, which a plain char can hold.
        unsigned char c = static_cast<unsigned char>(*p);
        // Test names can't hold spaces or punctuation, so these only start a new capital: "empty
        // file, no CR" becomes "EmptyFileNoCR". Descriptions that differ only in punctuation give
        // the same name, and names within a table have to be unique.
        if (!isalnum(c)) {
            word_start = true;
            continue;
        }
        name += static_cast<char>(word_start ? toupper(c) : c);
        word_start = false;
    }
    return name;
}
