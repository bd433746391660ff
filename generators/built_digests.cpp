// Records what the build made for `invitation make` to start from: the
// digest of each built program's and page's bytes outside its message, and
// the pages' Content-Security-Policy header, as a header the tool is
// compiled with.
//   built_digests OUT.h [--policy POLICY.txt] [NAME PATH]...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "organiser/invitation/made_product.h"

namespace {

bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), {});
    return !file.bad() && file.is_open();
}

bool is_page(const std::string& name) {
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0;
}

// A C string literal of one line of text.
std::string literal(const std::string& line) {
    std::string text = "\"";
    for (char c : line) {
        if (c == '"' || c == '\\') text += '\\';
        if (c != '\n') text += c;
    }
    return text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string policy;
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] != "--policy") continue;
        if (!read_file(args[i + 1], policy)) return std::perror(args[i + 1].c_str()), 1;
        args.erase(args.begin() + i, args.begin() + i + 2);
        break;
    }
    if (args.empty() || args.size() % 2 != 1) {
        std::fprintf(stderr, "usage: built_digests OUT.h [--policy POLICY.txt] [NAME PATH]...\n");
        return 2;
    }
    std::string header = "// Made by the build: the digests of the built programs and pages, and\n"
                         "// the pages' Content-Security-Policy header.\n"
                         "#define BUILT_PAGE_POLICY " + literal(policy) + "\n#define BUILT_DIGESTS";
    for (size_t i = 1; i < args.size(); i += 2) {
        std::string bytes, digest;
        if (!read_file(args[i + 1], bytes)) return std::perror(args[i + 1].c_str()), 1;
        auto kind = is_page(args[i]) ? invitation::ProductKind::PAGE : invitation::ProductKind::PROGRAM;
        if (!invitation::outside_digest(kind, bytes, digest)) {
            std::fprintf(stderr, "built_digests: %s holds no single message\n", args[i + 1].c_str());
            return 1;
        }
        header += " \\\n    {\"" + args[i] + "\", \"" + digest + "\"},";
    }
    header += "\n";
    std::ofstream out(args[0], std::ios::binary);
    out << header;
    out.close();
    return out ? 0 : 1;
}
