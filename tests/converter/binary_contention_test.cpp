// bin/byteloom while something else acts on its files: a destination name
// swapped for a link to the source, other runs on the same destination, and
// runs killed at random points.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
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
            if (symlink("a.bin", link.c_str()) == 0) rename(link.c_str(), dest.c_str());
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

// Many runs at once into one destination in an ordinary folder: each
// replaces it whole, so a reader only ever finds the whole text, never an
// empty, cut or missing file; and none is left beside it.
TEST_F(Byteloom, ParallelRunsNeverShowACutText) {
    const Bytes source = sample_bytes(200000, 3);
    const std::string text = model_db_text(source);
    put("a.bin", source);
    put("out.inc", Bytes(text.begin(), text.end()));
    std::atomic<bool> reading{true};
    std::atomic<int> reads{0}, not_whole{0};
    std::string path = (dir / "out.inc").string();
    std::thread reader([&] {
        while (reading) {
            std::ifstream file(path, std::ios::binary);
            std::string seen((std::istreambuf_iterator<char>(file)), {});
            if (seen != text) ++not_whole;
            ++reads;
        }
    });
    ProcessResult run = shell(R"(for batch in $(seq 40); do
  for i in $(seq 20); do { "$0" a.bin out.inc > /dev/null 2>&1 || echo failed; } & done
  wait
done)", 120);
    reading = false;
    reader.join();
    EXPECT_EQ(run.out, "") << "some runs failed";
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(not_whole.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_TRUE(leftovers().empty());
}

// SIGKILL cannot be caught: the new file has no name while it is written,
// and a temporary a killed run left named is removed by the next run.
// Whatever the point, the destination is the old text or the new one.
TEST_F(Byteloom, KilledAtRandomPointsLeavesNothingBehind) {
    // A run of 4 MiB takes a few milliseconds: most kills land in it.
    const Bytes source = sample_bytes(4 << 20, 4);
    const std::string text = model_db_text(source);
    put("a.bin", source);
    put("out.inc", {'o', 'l', 'd'});
    ProcessResult run = shell(R"sh(for i in $(seq 200); do
  "$0" a.bin out.inc > /dev/null 2>&1 & run=$!
  sleep "$(printf '0.%03d' $((RANDOM % 8)))"
  kill -KILL $run 2> /dev/null; wait $run 2> /dev/null
done
ls -A | grep -c '^\.byteloom-' > killed.txt
"$0" a.bin other.inc > /dev/null)sh", 120);
    EXPECT_EQ(run.exit_status, 0);
    std::string dest = read("out.inc");
    EXPECT_TRUE(dest == "old" || dest == text) << "the destination is neither text";
    EXPECT_LE(std::stoi(read("killed.txt")), 2) << "temporaries left by the kills";
    EXPECT_TRUE(leftovers().empty()) << "the next run left them";
}

// A temporary of this program whose run has gone (nobody holds its lock)
// is removed by the next run in its folder; one whose run lives (here
// flock(1) holds it as a run would), and names of other forms, stay.
TEST_F(Byteloom, StaleTemporariesAreRemovedByTheNextRun) {
    put("a.bin", sample_bytes(1000));
    ProcessResult run = shell(R"(for name in .byteloom-Stale1 .byteloom-Live22 .byteloom-notours .byteloom-ab; do
  echo x > $name
done
flock .byteloom-Live22 "$0" a.bin b.inc > /dev/null && ls -A | grep '^\.byteloom')");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, ".byteloom-Live22\n.byteloom-ab\n.byteloom-notours\n");
}

// A FAT file system (through FUSE) has no nameless files: the new file is
// a named temporary, which a killed run (held waiting on its input) leaves
// and the next run removes.
TEST_F(Byteloom, OnFatAKilledRunsTemporaryGoesWithTheNextRun) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse: FUSE is missing";
    ProcessResult tools = shell("command -v fusefat && command -v mkfs.vfat");
    if (tools.exit_status != 0)
        GTEST_SKIP() << "fusefat or mkfs.vfat is not installed (tools/install-test-packages.sh)";
    const Bytes source = sample_bytes(1 << 20, 8);
    put("a.bin", source);
    ProcessResult run = shell(R"sh(mkdir stick; mkfs.vfat -C stick.img 16384 > /dev/null || exit 78
fusefat -o rw+ stick.img stick > /dev/null 2>&1 || exit 77
mkfifo in
"$0" - stick/out.inc < in > /dev/null & run=$!
exec 3> in
head -c 100000 /dev/zero >&3
for i in $(seq 400); do [ -n "$(ls -A stick)" ] && break; sleep 0.05; done
kill -KILL $run; wait $run; exec 3>&-
ls -A stick > killed.txt
"$0" a.bin stick/out.inc > /dev/null; s=$?
ls -A stick > after.txt; cp stick/out.inc out.inc
fusermount -u stick || umount stick
exit $s)sh", 60);
    if (run.exit_status == 77) GTEST_SKIP() << "fusefat cannot mount here";
    ASSERT_NE(run.exit_status, 78) << run.err;
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(read("killed.txt").rfind(".byteloom-", 0), 0u) << "the killed run's new file: " << read("killed.txt");
    EXPECT_EQ(read("after.txt"), "out.inc\n");
    EXPECT_TRUE(read("out.inc") == model_db_text(source)) << "text differs from the model";
}

}  // namespace
