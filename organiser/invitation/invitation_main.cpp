// Makes the scroller show your own invitation:
//   invitation check FILE      checks FILE and shows what the scroller will show
//   invitation make FILE DIR   writes the programs with FILE's message into DIR
// The made programs are the built ones with their 1,334 message bytes
// replaced, so no compiler is needed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "organiser/invitation/built_programs.h"
#include "organiser/invitation/check_summary.h"
#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/output_set.h"
#include "organiser/invitation/page_message.h"
#include "organiser/invitation/preview.h"
#include "organiser/invitation/program_message.h"

namespace {

using invitation::Invitation;

constexpr const char* PROGRAM = "invitation";

int usage(std::FILE* to, int status) {
    std::fprintf(to,
                 "usage: invitation check FILE\n"
                 "       invitation make FILE DIR\n"
                 "check shows the title lines and the running text's length;\n"
                 "make writes SCRLOOP.COM, SCRONCE.COM, scrloop.html, scronce.html and\n"
                 "preview.png into DIR.\n");
    return status;
}

int check(const std::string& path) {
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    std::fputs(invitation::check_summary(parsed).c_str(), stdout);
    return 0;
}

struct Product {
    const char* name;
    bool page;
};
const Product PRODUCTS[] = {
    {"SCRLOOP.COM", false}, {"SCRONCE.COM", false}, {"scrloop.html", true}, {"scronce.html", true}};

// A built program or page with the new message in place of its own.
invitation::ReadResult made_file(const Product& product, const std::vector<uint8_t>& message,
                                 std::string& bytes) {
    std::string detail;
    invitation::ReadResult read = invitation::read_built_file(product.name, bytes, detail);
    if (read == invitation::ReadResult::NOT_FOUND) {
        if (!product.page)
            std::fprintf(stderr, "%s: no built %s in %s\n", PROGRAM, product.name, detail.c_str());
        return read;
    }
    if (read == invitation::ReadResult::FAILED) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, detail.c_str());
        return read;
    }
    bool replaced = product.page ? invitation::replace_page_message(bytes, message)
                                 : invitation::replace_message(bytes, message);
    if (replaced) return read;
    std::fprintf(stderr, "%s: the built %s does not hold exactly one message\n", PROGRAM,
                 product.name);
    return invitation::ReadResult::FAILED;
}

struct Made {
    std::string name;
    std::string bytes;
};

// Every product, or false. A build without web pages makes the rest.
bool made_files(const std::vector<uint8_t>& message, std::vector<Made>& made) {
    size_t pages_missing = 0;
    for (const Product& product : PRODUCTS) {
        Made file{product.name, {}};
        invitation::ReadResult result = made_file(product, message, file.bytes);
        if (result == invitation::ReadResult::READ) {
            made.push_back(file);
        } else if (result == invitation::ReadResult::NOT_FOUND && product.page) {
            ++pages_missing;
        } else {
            return false;
        }
    }
    if (pages_missing == 2) {
        std::fprintf(stderr, "%s: this build has no web pages; made the rest\n", PROGRAM);
    } else if (pages_missing != 0) {
        std::fprintf(stderr, "%s: only one of the web pages is built\n", PROGRAM);
        return false;
    }
    return true;
}

int make(const std::string& path, const std::string& directory) {
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    std::vector<uint8_t> message = invitation::message_bytes(parsed);
    std::vector<Made> made;
    if (!made_files(message, made)) return 1;
    invitation::OutputSet out(directory);
    std::string error;
    bool ok = out.open(error);
    for (size_t i = 0; ok && i < made.size(); ++i) ok = out.add_bytes(made[i].name, made[i].bytes, error);
    ok = ok && out.add("preview.png", [&](const std::string& preview_path) {
        return invitation::write_preview(preview_path, message);
    }, error);
    ok = ok && out.commit(error);
    if (!ok) {
        std::fprintf(stderr, "%s: %s; nothing written\n", PROGRAM, error.c_str());
        return 1;
    }
    for (const Made& file : made)
        std::printf("%s (%s bytes)\n", out.path_of(file.name).c_str(),
                    invitation::with_thousands(file.bytes.size()).c_str());
    std::printf("%s (frame %u)\n", out.path_of("preview.png").c_str(), invitation::PREVIEW_FRAME);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(stdout, 0);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (args.size() == 3 && args[0] == "make") return make(args[1], args[2]);
    return usage(stderr, 2);
}
