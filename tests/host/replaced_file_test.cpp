// The host's one module for replacing a file, on its own: what byteloom,
// introshot and the invitation tool rely on, each way it is used.
#include "platform/host/files/replaced_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReplacedFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replaced-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        folder_ = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder_, 0);
        put("out.txt", "old");
    }
    void TearDown() override {
        ::close(folder_);
        fs::remove_all(dir_);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream file(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename());
        return found;
    }
    void begin_with(host::ReplacedFile& file, const char* text, bool sync = false) {
        host::ReplacementOptions options;
        options.mark = "tool";
        options.sync = sync;
        ASSERT_TRUE(file.begin(folder_, "out.txt", options)) << std::strerror(errno);
        ASSERT_EQ(::write(file.descriptor(), text, std::strlen(text)),
                  static_cast<ssize_t>(std::strlen(text)));
    }

    fs::path dir_;
    int folder_ = -1;
};

// The new text has no name until it is whole, then takes the old one's.
class ReplacedFileCommit : public ReplacedFileTest, public testing::WithParamInterface<bool> {};

TEST_P(ReplacedFileCommit, NameHoldsTheOldTextUntilTheNewOneIsWhole) {
    host::ReplacedFile file;
    begin_with(file, "new", GetParam());
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt"})) << "the new file has a name while written";
    EXPECT_EQ(read("out.txt"), "old");
    ASSERT_TRUE(file.commit()) << std::strerror(errno);
    EXPECT_EQ(read("out.txt"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt"}));
    EXPECT_FALSE(file.pending());
}

INSTANTIATE_TEST_SUITE_P(Sync, ReplacedFileCommit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Synced" : "NotSynced");
                         });

TEST_F(ReplacedFileTest, DiscardLeavesTheOldTextAndNothingBeside) {
    host::ReplacedFile file;
    begin_with(file, "new");
    ASSERT_TRUE(file.name_temporarily());
    file.discard();
    EXPECT_EQ(read("out.txt"), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt"}));
}

// For a caller that swaps files itself (the invitation's set): the new
// file, closed under a temporary name of its mark, is the caller's.
TEST_F(ReplacedFileTest, ClosedUnderATemporaryNameForTheCaller) {
    host::ReplacedFile file;
    begin_with(file, "new");
    ASSERT_TRUE(file.close_named()) << std::strerror(errno);
    std::string temporary = file.temporary_name();
    EXPECT_EQ(temporary.rfind(".tool-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), std::string(".tool-").size() + 6);
    file.forget();
    file.discard();  // no longer the module's to remove
    EXPECT_EQ(read(temporary), "new");
    EXPECT_EQ(read("out.txt"), "old");
}

// A temporary of the mark is stale once no run holds its lock; one a live
// run holds, another mark's and other names stay.
TEST_F(ReplacedFileTest, StaleTemporariesOfTheMarkAreRemoved) {
    put(".tool-Stale1", "left by a killed run");
    put(".tool-Held22", "a run that lives");
    put(".other-Stale1", "another program's");
    put(".tool-short", "not of the form");
    int held = ::open((dir_ / ".tool-Held22").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    host::ReplacedFile live;
    begin_with(live, "new");
    ASSERT_TRUE(live.name_temporarily());
    std::string live_name = live.temporary_name();
    EXPECT_EQ(host::remove_stale_temporaries(folder_, "tool"), 1);
    EXPECT_EQ(names(), (std::set<std::string>{"out.txt", ".tool-Held22", ".other-Stale1",
                                              ".tool-short", live_name}));
    ::close(held);
    live.discard();
}

}  // namespace
