// The files `invitation make` writes, each from the one the build made:
// the programs with the new message in place of theirs, the pages with the
// new message block and the new words. A built file is known by the digest
// of its bytes outside those places, which the build records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "organiser/invitation/invitation_file.h"

namespace invitation {

enum class ProductKind { PROGRAM, PAGE };

struct Product {
    const char* name;
    ProductKind kind;
};

constexpr Product PRODUCTS[] = {{"SCRLOOP.COM", ProductKind::PROGRAM},
                                {"SCRONCE.COM", ProductKind::PROGRAM},
                                {"scrloop.html", ProductKind::PAGE},
                                {"scronce.html", ProductKind::PAGE}};

// The SHA-256 of `built` with its message (and a page's words) left out;
// false when it does not hold exactly one message.
bool outside_digest(ProductKind kind, const std::string& built, std::string& digest);

// `made` from `built`; false with `fault` set to one line when `built`
// holds no single message or is not the file whose digest is `recorded`.
bool made_product(const Product& product, const std::string& built, const std::string& recorded,
                  const Invitation& invitation, std::string& made, std::string& fault);

}  // namespace invitation
