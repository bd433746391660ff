// Records what the build made for `invitation make` to start from: the
// digest of each built program's and page's bytes outside its message, as
// a header the tool is compiled with.
//   built_digests OUT.h [NAME PATH]...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "organiser/invitation/made_product.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: built_digests OUT.h [NAME PATH]...\n");
        return 2;
    }
    std::string header = "// Made by the build: the digests of the built programs and pages.\n"
                         "#define BUILT_DIGESTS";
    for (int i = 2; i < argc; i += 2) {
        std::string name = argv[i];
        std::ifstream file(argv[i + 1], std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(file), {});
        bool page = name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0;
        std::string digest;
        if (!file.good() && !file.eof()) return std::perror(argv[i + 1]), 1;
        if (!invitation::outside_digest(page ? invitation::ProductKind::PAGE
                                             : invitation::ProductKind::PROGRAM,
                                        bytes, digest)) {
            std::fprintf(stderr, "built_digests: %s holds no single message\n", argv[i + 1]);
            return 1;
        }
        header += " \\\n    {\"" + name + "\", \"" + digest + "\"},";
    }
    header += "\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << header;
    out.close();
    return out ? 0 : 1;
}
