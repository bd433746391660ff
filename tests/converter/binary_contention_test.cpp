// bin/byteloom while something else acts on its files: a destination name
// swapped for a link to the source, and a second run on the same
// destination.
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

// Two runs at once on one destination: each replaces it whole, so the file
// ends as one whole text.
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

}  // namespace
