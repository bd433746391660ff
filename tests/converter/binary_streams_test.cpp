// bin/byteloom with its console or its destination on pipes and standard
// output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/converter_binary.h"

namespace {

using test_support::ProcessResult;

const Bytes SOURCE = sample_bytes(1000);

// The text goes to standard output; the console messages, which would
// otherwise land in it, go to standard error.
struct StandardOutputCase {
    const char* name;
    const char* script;  // leaves the text in out.txt and byteloom's status in status
};

void PrintTo(const StandardOutputCase& c, std::ostream* os) { print_case_name(c.name, os); }

const StandardOutputCase STANDARD_OUTPUT_CASES[] = {
    {"redirected to a file", R"("$0" a.bin /dev/stdout > out.txt 2> console.txt; echo $? > status)"},
    {"appended to a file",
     R"(echo old > out.txt; "$0" a.bin /dev/stdout >> out.txt 2> console.txt; echo $? > status)"},
    {"into a pipe",
     R"("$0" a.bin /dev/stdout 2> console.txt | cat > out.txt; echo ${PIPESTATUS[0]} > status)"},
};

class ByteloomOnStandardOutput : public Byteloom,
                                 public testing::WithParamInterface<StandardOutputCase> {};

TEST_P(ByteloomOnStandardOutput, TextAloneAndConsoleOnStandardError) {
    put("a.bin", SOURCE);
    shell(GetParam().script);
    EXPECT_EQ(read("out.txt"), model_db_text(SOURCE));
    EXPECT_EQ(read("console.txt"), whole_run_console("a.bin", 1000));
    EXPECT_EQ(read("status"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Destinations, ByteloomOnStandardOutput,
                         testing::ValuesIn(STANDARD_OUTPUT_CASES), CaseName());

// A destination that is a named pipe nobody reads yet holds the run after
// the banner: by then the banner must be out, as DOS prints it.
TEST_F(Byteloom, ConsoleGoesOutWhenPrinted) {
    put("a.bin", SOURCE);
    shell(R"(mkfifo b.inc
"$0" a.bin b.inc > console.txt & run=$!
for i in $(seq 200); do [ -s console.txt ] && break; sleep 0.05; done
cp console.txt seen.txt
cat b.inc > text.txt
wait $run; echo $? > status)");
    EXPECT_EQ(read("seen.txt"), BANNER_TEXT);
    EXPECT_EQ(read("console.txt"), whole_run_console("a.bin", 1000));
    EXPECT_EQ(read("text.txt"), model_db_text(SOURCE));
    EXPECT_EQ(read("status"), "0\n");
}

// A reader slower than the program keeps the writing thread waiting on a
// full pipe while the program makes the blocks after: none of them may be
// filled while it is still being written.
TEST_F(Byteloom, SlowReaderGetsTheWholeText) {
    const Bytes source = sample_bytes(4 << 20, 5);
    put("a.bin", source);
    shell(R"("$0" a.bin - 2> /dev/null | { sleep 0.3; cat; } > out.txt
echo ${PIPESTATUS[0]} > status)");
    EXPECT_EQ(read("status"), "0\n");
    EXPECT_TRUE(read("out.txt") == model_db_text(source)) << "text differs from the model";
}

// Standard output is a pipe whose reader has gone before the run starts.
struct ClosedPipeRun {
    int wait_status = -1;
    std::string err;
};

ClosedPipeRun run_into_closed_pipe(const std::vector<std::string>& argv,
                                   const std::filesystem::path& err_file) {
    int ends[2];
    ClosedPipeRun run;
    if (pipe2(ends, O_CLOEXEC) != 0) return run;
    close(ends[0]);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = test_support::start_process({argv, {}, {}, ends[1], err});
    close(ends[1]);
    close(err);
    run.wait_status = test_support::wait_for_exit(pid, 30);
    if (run.wait_status == -1) test_support::stop_process(pid);
    return run;
}

TEST_F(Byteloom, ConsoleReaderGoneLeavesTheRunWhole) {
    put("a.bin", SOURCE);
    std::string source = (dir / "a.bin").string(), dest = (dir / "b.inc").string();
    ClosedPipeRun run = run_into_closed_pipe({BYTELOOM_PATH, source, dest}, dir / "err.txt");
    ASSERT_TRUE(WIFEXITED(run.wait_status)) << "ended by signal " << WTERMSIG(run.wait_status);
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);
    EXPECT_EQ(read("b.inc"), model_db_text(SOURCE));
    EXPECT_EQ(read("err.txt"), "");
}

}  // namespace
