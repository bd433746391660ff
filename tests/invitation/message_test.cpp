// The message an invitation makes, and its place in a built program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "intro/scroll_state.h"
#include "organiser/invitation/invitation_file.h"
#include "organiser/invitation/base64.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/page_message.h"
#include "organiser/invitation/page_naming.h"
#include "organiser/invitation/program_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

Bytes message_of(const std::string& file) {
    invitation::Invitation parsed = invitation::read_invitation(file);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // one.
    EXPECT_TRUE(parsed.faults.empty());
    return invitation::message_bytes(parsed);
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The message as it was compiled in before it came from a file.
TEST(InvitationMessage, OurFileMakesTheMessageWeShipped) {
    Bytes shipped = bytes_of(file_text(SHIPPED_MESSAGE));
    ASSERT_EQ(shipped.size(), intro::MESSAGE_LENGTH);
    EXPECT_EQ(message_of(file_text(STOCK_INVITATION)), shipped);
}

TEST(InvitationMessage, RunsAreCentredAndFilled) {
    // The literal is split after \xA3 because the 5 would be read as a further hex digit. Each
    // title takes 40 bytes: 2 blanks, a field of 26, 11 blanks and a code from 1 to 3. PARTY
    // leaves 21 of the 26 blank, 10 before and 11 after; SATURDAY leaves 18, 9 on each side; the
    // empty third title leaves its field blank. The running text joins its lines with a blank and
    // holds the pound sign as one backquote, so it has 15 characters.
    Bytes message = message_of("PARTY\nSATURDAY\n\n\nCome along,\n\xC2\xA3" "5!\n");
    std::string expected = std::string(2 + 10, ' ') + "PARTY" + std::string(11 + 11, ' ') + "\x01" +
                           std::string(2 + 9, ' ') + "SATURDAY" + std::string(9 + 11, ' ') + "\x02" +
                           std::string(2 + 26 + 11, ' ') + "\x03" + "  Come along, `5!" +
                           std::string(1173 - 15 + 38, ' ');
    // Added by itself, since a zero inside a literal would end the string there.
    expected += '\0';
    EXPECT_EQ(message, bytes_of(expected));
}

class ProgramMessage : public testing::Test {
protected:
    // A program image: code bytes, the message at `at`, more code.
    std::string image_with_message_at(size_t at, const Bytes& message) {
        // Neither filler byte is a blank or a title code, so what looks like a message is the part
        // that was put in.
        std::string image(at, '\x90');
        image.append(message.begin(), message.end());
        image.append(200, '\xC3');
        return image;
    }
    Bytes stock = message_of(file_text(STOCK_INVITATION));
    Bytes party = message_of("A\nB\nC\n\nparty\n");
};

TEST_F(ProgramMessage, ReplacesTheOneMessageAndNothingElse) {
    std::string image = image_with_message_at(300, stock);
    ASSERT_TRUE(invitation::replace_message(image, party));
    EXPECT_EQ(image, image_with_message_at(300, party));
}

TEST_F(ProgramMessage, RefusesAnImageWithoutExactlyOneMessage) {
    std::string none = image_with_message_at(300, stock);
    // Byte 39 closes the first 40-byte title line, as 2 + 26 + 11 bytes come before it.
    none[300 + 39] = ' ';  // the first title code gone
    std::string two = image_with_message_at(10, stock) + image_with_message_at(10, stock);
    for (std::string image : {none, two, std::string(100, ' ')}) {
        std::string before = image;
        EXPECT_FALSE(invitation::replace_message(image, party));
        EXPECT_EQ(image, before);
    }
    EXPECT_EQ(invitation::message_places(two), 2u);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The lengths run through the three remainders of a division by 3: none left gives no padding,
    // one byte gives ==, two give =. The last row reaches digits 62 and 63, as FB FF BF splits
    // into 62, 63, 62, 63.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(invitation::base64_encoded(bytes), text);
        std::string decoded;
        EXPECT_TRUE(invitation::base64_decoded(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes);
    }
    std::string ignored;
    // In turn: a length that is not a multiple of 4, a single digit whose 6 bits do not fill a
    // byte, a character outside the alphabet, and padding before the end.
    for (const char* bad : {"Zg=", "Z===", "Zm9*", "Zg==Zg=="}) {
        EXPECT_FALSE(invitation::base64_decoded(bad, ignored)) << bad;
    }
}

std::string base64_of(const Bytes& bytes) {
    return invitation::base64_encoded(std::string(bytes.begin(), bytes.end()));
}

// A page as the build makes it: the program and the message as base64
// blocks in script elements.
std::string page_with(const Bytes& message) {
    Bytes program(3000);
    for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 7);
    return "<script id=\"program\" type=\"application/octet-stream\">" + base64_of(program) +
           "</script>\n<script id=\"message-text\" type=\"application/octet-stream\">" +
           base64_of(message) + "</script>\n";
}

TEST_F(ProgramMessage, ReplacesThePagesMessageBlock) {
    std::string page = page_with(stock);
    ASSERT_TRUE(invitation::replace_page_message(page, party));
    EXPECT_EQ(page, page_with(party));
}

TEST_F(ProgramMessage, RefusesAPageWithoutExactlyOneMessageBlock) {
    Bytes broken = stock;
    // Byte 79 is 40 + 39, the code of the second title. The block is still good base64, so what
    // the page is refused for is its message.
    broken[79] = ' ';
    std::string two = page_with(stock) + page_with(stock);
    for (std::string page : {page_with(broken), two}) {
        std::string before = page;
        EXPECT_FALSE(invitation::replace_page_message(page, party));
        EXPECT_EQ(page, before);
    }
}

// The characters of UTF-8 text.
size_t characters_of(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are left out, so the two bytes C2
    // A3 of a pound sign count as one.
    for (char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

std::string description_of(const std::string& running_text) {
    invitation::Invitation parsed = invitation::read_invitation("A\nB\nC\n\n" + running_text + "\n");
    EXPECT_TRUE(parsed.faults.empty()) << running_text;
    return invitation::page_naming(parsed).description;
}

struct Description {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const Description& d, std::ostream* out) { *out << d.name; }

class PageDescription : public testing::TestWithParam<Description> {};

// A link preview shows at most 160 characters, the ellipsis of a cut
// description among them.
TEST_P(PageDescription, IsAtMost160CharactersWithItsEllipsis) {
    std::string description = description_of(GetParam().text);
    EXPECT_EQ(description, GetParam().expected);
    EXPECT_LE(characters_of(description), 160u);
}

const std::string ELLIPSIS = "\xE2\x80\xA6";
const std::string WORDS_OF_4 = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "abc ";
    return text;  // 160 characters, each fourth a space
}();

std::string pounds(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += "\xC2\xA3";
    return text;
}

// A text over 160 characters keeps at most 159, so that the ellipsis is the 160th. With no space
// to cut at, 161 x become 159 and the ellipsis, in the middle of the word. With an x in front of
// the words of four, characters 158 to 160 are `abc` and the space before them is character 157,
// so 156 stay. When character 160 is itself a space, all 159 before it stay.
INSTANTIATE_TEST_SUITE_P(Cuts, PageDescription, testing::Values(
    Description{"of_160_whole", std::string(160, 'x'), std::string(160, 'x')},
    Description{"of_161_without_a_space", std::string(161, 'x'), std::string(159, 'x') + ELLIPSIS},
    Description{"of_161_cut_at_a_space", WORDS_OF_4 + "d", WORDS_OF_4.substr(0, 159) + ELLIPSIS},
    Description{"cut_at_the_last_space_before_it", "x" + WORDS_OF_4 + "d",
                "x" + WORDS_OF_4.substr(0, 155) + ELLIPSIS},
    Description{"space_as_character_160", std::string(159, 'x') + " yz",
                std::string(159, 'x') + ELLIPSIS},
    Description{"pound_signs_count_one", std::string(150, 'x') + pounds(10) + "y",
                std::string(150, 'x') + pounds(9) + ELLIPSIS}),
    [](const testing::TestParamInfo<Description>& info) { return std::string(info.param.name); });

// What the organiser writes is the page's text, never its markup.
TEST(PageNaming, EscapesTheWordsOfThePage) {
    invitation::Invitation parsed =
        invitation::read_invitation("R&D <PARTY>\n\"TEA\" & 'CAKE'\nHALL\n\nBring <b> & \"x\"\n");
    ASSERT_TRUE(parsed.faults.empty());
    invitation::PageNaming naming = invitation::page_naming(parsed);
    EXPECT_EQ(naming.title,
              "R&amp;D &lt;PARTY&gt; \xC2\xB7 &quot;TEA&quot; &amp; &#39;CAKE&#39; \xC2\xB7 HALL");
    EXPECT_EQ(naming.description, "Bring &lt;b&gt; &amp; &quot;x&quot;");
    // The tags around and between the titles are the page's own and stay as they are; what is
    // escaped is the organiser's words.
    EXPECT_EQ(naming.words,
              "<h1>R&amp;D &lt;PARTY&gt;<br>&quot;TEA&quot; &amp; &#39;CAKE&#39;<br>HALL</h1>"
              "<p>Bring &lt;b&gt; &amp; &quot;x&quot;</p>");
}

}  // namespace
