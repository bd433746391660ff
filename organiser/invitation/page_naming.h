// The words a made page carries: its title, its description (also as
// og: tags for link previews) and the invitation as text for screen
// readers and search engines, in place of the ones it was built with.
#pragma once

#include <string>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

// Each HTML-escaped, ready to go between the page's tags.
struct PageNaming {
    std::string title;        // the title lines, " · " between them
    std::string description;  // the start of the running text
    std::string words;        // the title lines and the running text as HTML
};

PageNaming page_naming(const Invitation& invitation);

// Puts `naming` in `page`'s places for it; false unless the page has each
// place exactly once. Empty fields make the page as it is before naming.
bool name_page(std::string& page, const PageNaming& naming);

}  // namespace invitation
