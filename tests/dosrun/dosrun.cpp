// Runs a DOS program (.COM or MZ .EXE) on an emulated 386 in real mode, with
// the BIOS, DOS and VGA services it uses answered here:
//   dosrun [--key-at F] [--dump-frames F,F,...] [--out DIR] [--stop-after F]
//          [--count-instructions FILE] [--dir ROOT] [--timeout S]
//          [--tail TEXT] PROGRAM [ARG...]
// The program's console output goes to standard output byte for byte and
// its return code becomes the exit status. Frames count from 1 at the first
// retrace; DIR/frame-NNNNN.raw holds the 64,000 bytes at A000:0000 at the end
// of that frame's pass, or just before the program leaves if it leaves in it.
// ARGs form the tail as COMMAND.COM does (a space before each); --tail
// gives the raw tail instead. ROOT is the host directory that is C:\ .
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/common/frame_run.h"
#include "tests/dosrun/session.h"

namespace {

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: dosrun [--key-at F] [--dump-frames F,F,...] [--out DIR]"
                 " [--stop-after F] [--count-instructions FILE] [--dir ROOT]"
                 " [--timeout S] [--tail TEXT] [--disk-free BYTES] PROGRAM [ARG...]\n");
    std::exit(2);
}

uint32_t frame_number(const std::string& text) {
    uint32_t frame = 0;
    if (frame_run::parse_frame_number(text, &frame) != frame_run::FrameNumber::VALID) usage();
    return frame;
}

struct Options {
    dosrun::Script script;
    std::string counts_file;
    bool raw_tail = false;
};

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    auto value = [&]() -> std::string {
        if (i + 1 >= argc) usage();
        return argv[++i];
    };
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string a = argv[i];
        if (a == "--key-at") {
            o.script.key_at_frame = frame_number(value());
        } else if (a == "--dump-frames") {
            std::string list = value();
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                o.script.dump_frames.insert(frame_number(list.substr(start, comma - start)));
                start = comma + 1;
            }
        } else if (a == "--out") {
            o.script.dump_dir = value();
        } else if (a == "--stop-after") {
            o.script.stop_after_frame = frame_number(value());
        } else if (a == "--count-instructions") {
            o.counts_file = value();
            o.script.count_instructions = true;
        } else if (a == "--dir") {
            o.script.root = value();
        } else if (a == "--timeout") {
            o.script.timeout_seconds = std::atof(value().c_str());
            if (o.script.timeout_seconds <= 0) usage();
        } else if (a == "--disk-free") {
            o.script.disk_free = std::atoll(value().c_str());
            if (o.script.disk_free < 0) usage();
        } else if (a == "--tail") {
            o.script.tail = value();
            o.raw_tail = true;
        } else {
            usage();
        }
    }
    if (i >= argc) usage();
    std::ifstream in(argv[i++], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "dosrun: cannot read %s\n", argv[i - 1]);
        std::exit(2);
    }
    o.script.program.assign(std::istreambuf_iterator<char>(in), {});
    if (o.raw_tail && i < argc) usage();
    for (; i < argc; ++i) o.script.tail += std::string(" ") + argv[i];
    if (!o.script.dump_frames.empty()) {
        if (o.script.dump_dir.empty()) usage();
        if (o.script.stop_after_frame == 0)
            o.script.stop_after_frame = *o.script.dump_frames.rbegin();
    }
    return o;
}

void write_counts(const std::string& path, const dosrun::Outcome& r) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "dosrun: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    for (const dosrun::FrameCount& c : r.frame_counts)
        std::fprintf(f, "%u %llu\n", c.frame, static_cast<unsigned long long>(c.instructions));
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    dosrun::Outcome r = dosrun::run(o.script);
    std::fwrite(r.console.data(), 1, r.console.size(), stdout);
    std::fflush(stdout);
    if (!o.counts_file.empty()) write_counts(o.counts_file, r);
    switch (r.ending) {
        case dosrun::Ending::TERMINATED:
            std::fprintf(stderr, "%s\n",
                         frame_run::left_in_frame_line(r.frame, r.video_mode, r.return_code,
                                                       r.key_waiting)
                             .c_str());
            return r.return_code;
        case dosrun::Ending::STOPPED:
            std::fprintf(stderr, "%s\n", frame_run::stopped_line(r.frame).c_str());
            return 0;
        case dosrun::Ending::TIMED_OUT:
            std::fprintf(stderr, "dosrun: timed out in frame %u\n", r.frame);
            return 124;
        case dosrun::Ending::FAULT:
            break;
    }
    std::fprintf(stderr, "dosrun: %s\n", r.fault.c_str());
    return 3;
}
