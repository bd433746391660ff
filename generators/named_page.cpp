// Gives a built page the words of the invitation it was built with: its
// title, description and text for screen readers.
//   named_page INVITATION.txt PAGE.html OUT.html
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/page_naming.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: named_page INVITATION.txt PAGE.html OUT.html\n");
        return 2;
    }
    invitation::Invitation parsed;
    if (!invitation::load_invitation("named_page", argv[1], parsed)) return 1;
    std::ifstream in(argv[2], std::ios::binary);
    std::string page(std::istreambuf_iterator<char>(in), {});
    if (!invitation::name_page(page, invitation::page_naming(parsed))) {
        std::fprintf(stderr, "named_page: %s has no single place for each of its words\n", argv[2]);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    out.close();
    return out ? 0 : 1;
}
