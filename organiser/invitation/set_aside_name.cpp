/*
 * Makes and recognises the names of set-aside files. Both directions use the same extension table
 * and the same check letters, so a name made by one run can be traced to its product by another.
 */
#include "organiser/invitation/set_aside_name.h"

#include <sys/random.h>

#include <cstdint>

namespace invitation {
namespace {

// Each extension belongs to one product, which lets set_aside_product go back from it.
struct Extension {
    const char* product;
    const char* extension;
};

constexpr Extension EXTENSIONS[] = {{"SCRLOOP.COM", "SLC"},
                                    {"SCRONCE.COM", "SOC"},
                                    {"scrloop.html", "SLH"},
                                    {"scronce.html", "SOH"},
                                    {"preview.png", "PVP"}};
constexpr char PREFIX[] = "IV";
constexpr size_t RANDOM_LETTERS = 4;
constexpr size_t CHECK_LETTERS = 2;
constexpr size_t BASE = 2 + RANDOM_LETTERS + CHECK_LETTERS;  // 8
const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr uint32_t LETTER_COUNT = sizeof LETTERS - 1;

// FNV-1a of the random part and the extension under the tool's own key.
std::string check_of(const std::string& random, const std::string& extension) {
    uint32_t hash = 2166136261u;
    // Changing this text, or the order of its parts, would leave names made earlier unrecognised.
    // The extension is hashed too, so a name whose extension was changed is very unlikely to pass.
    for (char c : "invitation make: set aside " + random + "." + extension) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    std::string check;
    // Takes the hash's lowest base-36 digits, lowest first; two of them allow 1,296 different
    // checks.
    for (size_t i = 0; i < CHECK_LETTERS; ++i, hash /= LETTER_COUNT) check += LETTERS[hash % LETTER_COUNT];
    return check;
}

}  // namespace

std::string set_aside_name(const std::string& product) {
    for (const Extension& e : EXTENSIONS) {
        if (product != e.product) continue;
        unsigned char random[RANDOM_LETTERS];
        // A failed or short read gives no name rather than a less random one.
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
        std::string letters;
        for (unsigned char r : random) letters += LETTERS[r % LETTER_COUNT];
        return PREFIX + letters + check_of(letters, e.extension) + "." + e.extension;
    }
    return "";
}

std::string set_aside_product(const std::string& entry) {
    // The length is tested first, 8 + 1 + 3 = 12, so the fixed positions read after it exist.
    if (entry.size() != BASE + 4 || entry.compare(0, 2, PREFIX) != 0 || entry[BASE] != '.') return "";
    std::string letters = entry.substr(2, RANDOM_LETTERS), extension = entry.substr(BASE + 1);
    if (letters.find_first_not_of(LETTERS) != std::string::npos) return "";
    for (const Extension& e : EXTENSIONS)
        if (extension == e.extension && entry.compare(2 + RANDOM_LETTERS, CHECK_LETTERS,
                                                      check_of(letters, extension)) == 0)
            return e.product;
    return "";
}

}  // namespace invitation
