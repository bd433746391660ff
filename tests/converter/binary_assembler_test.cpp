// A real client of the text: nasm assembles it back into the source, byte
// for byte, for sizes from one byte to 1 MiB, lines full and not.
#include <unistd.h>

#include "tests/support/converter_binary.h"

namespace {

using test_support::ProcessResult;

class ByteloomForNasm : public Byteloom, public testing::WithParamInterface<size_t> {};

TEST_P(ByteloomForNasm, AssemblesBackIntoTheSource) {
    if (access("/usr/bin/nasm", X_OK) != 0) GTEST_SKIP() << "nasm is not installed";
    size_t size = GetParam();
    put("a.bin", sample_bytes(size, static_cast<uint32_t>(size)));
    ProcessResult run = shell(R"("$0" a.bin a.inc > /dev/null && nasm -f bin -o back.bin a.inc &&
cmp a.bin back.bin && echo same)");
    EXPECT_EQ(run.out, "same\n") << run.err;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ByteloomForNasm,
                         testing::Values(1, 2, 17, 34, 255, 256, 257, 4099, 65537, 1 << 20));

}  // namespace
