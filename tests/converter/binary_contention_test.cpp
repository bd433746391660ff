// bin/byteloom while something else acts on its files: a destination name
// swapped for a link to the source, a second run on the same destination,
// and a signal in the middle of a run.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/converter_binary.h"

namespace {

using test_support::ProcessResult;

// Between the runs' checks and their opening of the destination, its name
// keeps changing between a file of its own and a link to the source. The
// source must come through every run whole.
TEST_F(Byteloom, SourceSurvivesADestinationNameSwappedForALink) {
    const Bytes source = sample_bytes(600);
    put("a.bin", source);
    std::string link = (dir / "link").string(), plain = (dir / "plain").string(),
                dest = (dir / "b.inc").string();
    std::atomic<bool> swapping{true};
    std::thread swapper([&] {
        while (swapping) {
            symlink("a.bin", link.c_str());
            rename(link.c_str(), dest.c_str());
            close(creat(plain.c_str(), 0644));
            rename(plain.c_str(), dest.c_str());
        }
    });
    int runs = 0, refused = 0;
    for (; runs < 400; ++runs) {
        ProcessResult run = byteloom({"a.bin", "b.inc"});
        if (run.exit_status == 1) ++refused;
        if (read("a.bin") != as_text(source)) break;
    }
    swapping = false;
    swapper.join();
    EXPECT_EQ(read("a.bin"), as_text(source)) << "source damaged in run " << runs + 1;
    EXPECT_GT(refused, 0) << "the link was never met";
    EXPECT_LT(refused, runs) << "the plain file was never met";
}

// Two runs at once on one destination: each holds it while it writes, so
// the file ends as one whole text.
TEST_F(Byteloom, TwoRunsOnOneDestinationLeaveOneWholeText) {
    const Bytes first = sample_bytes(4 << 20, 1), second = sample_bytes(4 << 20, 2);
    put("a.bin", first);
    put("b.bin", second);
    shell(R"("$0" a.bin out.inc > a.console & a=$!
"$0" b.bin out.inc > b.console & b=$!
wait $a; echo $? > a.status; wait $b; echo $? > b.status)");
    EXPECT_EQ(read("a.status"), "0\n");
    EXPECT_EQ(read("b.status"), "0\n");
    std::string text = read("out.inc");
    EXPECT_TRUE(text == model_db_text(first) || text == model_db_text(second))
        << "the destination mixes the two texts";
}

// An interrupted run ends by its signal, as the shell expects, says so, and
// takes away the destination it created or emptied: no cut text is left.
struct InterruptCase {
    const char* name;
    const char* signal;
    bool dest_existed;
    const char* status;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { print_case_name(c.name, os); }

const InterruptCase INTERRUPT_CASES[] = {
    {"SIGINT, new destination", "INT", false, "130\n"},
    {"SIGINT, destination replaced", "INT", true, "130\n"},
    {"SIGTERM, new destination", "TERM", false, "143\n"},
    {"SIGTERM, destination replaced", "TERM", true, "143\n"},
};

class ByteloomInterrupted : public Byteloom, public testing::WithParamInterface<InterruptCase> {};

// 64 MiB of zeros, most of a second to convert: the signal comes as soon
// as the first text is in the destination.
TEST_P(ByteloomInterrupted, RemovesTheDestinationItWrote) {
    const InterruptCase& c = GetParam();
    if (c.dest_existed) put("b.inc", {'o', 'l', 'd'});
    shell(std::string(R"sh(set -m
truncate -s 64M a.bin
"$0" a.bin b.inc > console.txt 2> err.txt & run=$!
for i in $(seq 400); do [ "$(stat -c %s b.inc 2>/dev/null)" -gt 3 ] 2>/dev/null && break; sleep 0.01; done
kill -)sh") + c.signal + R"sh( $run; wait $run; echo $? > status)sh");
    EXPECT_EQ(read("status"), c.status);
    EXPECT_FALSE(exists("b.inc"));
    EXPECT_EQ(read("console.txt"),
              BANNER_TEXT + size_report("a.bin", 64 << 20) + INTERRUPTED_TEXT);
    EXPECT_EQ(read("err.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ByteloomInterrupted, testing::ValuesIn(INTERRUPT_CASES),
                         CaseName());

// Interrupted while another holds the destination: it was never touched.
// The pause lets the run reach the lock; wherever it stands, the outcome
// must be the same.
TEST_F(Byteloom, InterruptedWhileWaitingLeavesTheDestination) {
    put("a.bin", sample_bytes(1000));
    put("b.inc", {'o', 'l', 'd'});
    shell(R"(set -m
exec 9< b.inc; flock 9
"$0" a.bin b.inc > console.txt & run=$!
for i in $(seq 200); do [ -s console.txt ] && break; sleep 0.05; done
sleep 0.2
kill -INT $run; wait $run; echo $? > status)");
    EXPECT_EQ(read("status"), "130\n");
    EXPECT_EQ(read("b.inc"), "old");
    EXPECT_EQ(read("console.txt"), BANNER_TEXT + INTERRUPTED_TEXT);
}

}  // namespace
