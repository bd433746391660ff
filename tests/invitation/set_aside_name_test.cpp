// The names `invitation make` sets old files aside under: 8.3, upper case,
// known again by their check and by nothing else.
#include "organiser/invitation/set_aside_name.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

const char* const PRODUCTS[] = {"SCRLOOP.COM", "SCRONCE.COM", "scrloop.html", "scronce.html", "preview.png"};

TEST(SetAsideName, IsAnUpperCaseShortNameKnownAgain) {
    for (const char* product : PRODUCTS) {
        for (int i = 0; i < 50; ++i) {
            std::string name = invitation::set_aside_name(product);
            EXPECT_TRUE(std::regex_match(name, std::regex("IV[A-Z0-9]{6}\\.[A-Z]{3}"))) << name;
            EXPECT_EQ(invitation::set_aside_product(name), product) << name;
        }
    }
}

TEST(SetAsideName, OnlyTheToolsFilesHaveOne) {
    EXPECT_EQ(invitation::set_aside_name("notes.txt"), "");
    EXPECT_EQ(invitation::set_aside_name("scrloop.HTML"), "");
}

// Any change to a name the tool gave makes it a name of somebody else's:
// another case, another length, and of its check letters only its own.
TEST(SetAsideName, LookAlikesAreNotKnown) {
    std::string name = invitation::set_aside_name("SCRONCE.COM");
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& look_alike : {lower, name + "X", name.substr(1), "." + name,
                                          std::string("IVABCDEF.SOC"), std::string("IVAB/DEF.SOC"),
                                          std::string("")})
        EXPECT_EQ(invitation::set_aside_product(look_alike), "") << look_alike;
    int known = 0;
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        std::string changed = name;
        changed[6] = c;
        if (invitation::set_aside_product(changed) == "SCRONCE.COM") ++known;
    }
    EXPECT_EQ(known, 1) << name;
}

}  // namespace
