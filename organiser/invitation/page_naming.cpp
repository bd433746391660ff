/*
 * Turns an invitation into escaped page text and writes that text into fixed places of a page.
 * page_naming converts glyph codes to plain text first, shortens where needed and escapes last;
 * name_page then finds each place by its opening and closing strings and swaps what lies between.
 * The work is done on a copy, so a page that lacks a place is left as it was.
 */
#include "organiser/invitation/page_naming.h"

#include <vector>

#include "organiser/invitation/glyph_codes.h"

namespace invitation {
namespace {

constexpr size_t DESCRIPTION_LIMIT = 160;
const char* const ELLIPSIS = "\xE2\x80\xA6";
const char* const TITLE_JOIN = " \xC2\xB7 ";

struct Place {
    const char* open;
    const char* close;
};
const Place TITLE = {"<title>", "</title>"};
const Place DESCRIPTION = {"<meta name=\"description\" content=\"", "\">"};
const Place OG_TITLE = {"<meta property=\"og:title\" content=\"", "\">"};
const Place OG_DESCRIPTION = {"<meta property=\"og:description\" content=\"", "\">"};
const Place WORDS = {"<div id=\"words\">", "</div>"};

// Glyph codes as text, runs of spaces made one and none at either end.
std::string plain_text(const std::string& codes) {
    std::string text;
    for (char c : codes) {
        // Looking at the text written so far drops leading spaces and all but the first of a run;
        // at most one space can then be left at the end.
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text += written_form(static_cast<uint8_t>(c));
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The quotes are escaped too because the same text goes into content attributes, where a bare
// double quote would end the value early.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// At most DESCRIPTION_LIMIT characters (the text is ASCII but for £), the
// ellipsis of a cut one included: cut at a space where there is one.
std::string opening(const std::string& text) {
    size_t characters = 0, kept = std::string::npos;
    for (size_t at = 0; at < text.size(); ++at) {
        // UTF-8 continuation bytes are not counted, so £ is one character and a cut never falls
        // inside it.
        if ((text[at] & 0xC0) == 0x80) continue;
        // Remembers where the 160th character starts. Should a 161st turn up, the 159 before this
        // point and the ellipsis make 160; a text of exactly 160 is returned whole.
        if (characters == DESCRIPTION_LIMIT - 1) kept = at;
        if (characters == DESCRIPTION_LIMIT) {
            size_t space = text.rfind(' ', kept);
            return text.substr(0, space == std::string::npos ? kept : space) + ELLIPSIS;
        }
        ++characters;
    }
    return text;
}

bool find_place(const std::string& page, const Place& place, size_t& from, size_t& to) {
    size_t open = page.find(place.open);
    // A second opening string makes the place ambiguous, so it is refused like a missing one.
    if (open == std::string::npos || page.find(place.open, open + 1) != std::string::npos)
        return false;
    from = open + std::string(place.open).size();
    to = page.find(place.close, from);
    return to != std::string::npos;
}

}  // namespace

PageNaming page_naming(const Invitation& invitation) {
    std::vector<std::string> titles;
    for (const std::string& title : invitation.titles)
        if (!plain_text(title).empty()) titles.push_back(plain_text(title));
    std::string text = plain_text(invitation.text);
    PageNaming naming;
    std::string joined;
    for (const std::string& title : titles) joined += (joined.empty() ? "" : TITLE_JOIN) + title;
    // Shortening comes before escaping, so the limit counts characters as read and no entity is
    // cut in half. Without title lines the start of the running text serves as title.
    naming.title = escaped(joined.empty() ? opening(text) : joined);
    naming.description = escaped(opening(text));
    for (size_t i = 0; i < titles.size(); ++i)
        naming.words += (i == 0 ? "<h1>" : "<br>") + escaped(titles[i]);
    // The heading is opened by the first title only, so it is closed only when there was one.
    if (!titles.empty()) naming.words += "</h1>";
    if (!text.empty()) naming.words += "<p>" + escaped(text) + "</p>";
    return naming;
}

bool name_page(std::string& page, const PageNaming& naming) {
    const std::pair<const Place*, const std::string*> fills[] = {
        {&TITLE, &naming.title},
        {&DESCRIPTION, &naming.description},
        {&OG_TITLE, &naming.title},
        {&OG_DESCRIPTION, &naming.description},
        {&WORDS, &naming.words}};
    std::string named = page;
    for (const auto& fill : fills) {
        size_t from, to;
        // Each search runs on the page as filled so far. Escaped text holds no angle brackets, so
        // it can neither add a second opening string nor end a later place early.
        if (!find_place(named, *fill.first, from, to)) return false;
        named.replace(from, to - from, *fill.second);
    }
    page = named;
    return true;
}

}  // namespace invitation
