/*
 * Makes a product by putting an invitation's message, and for a page its naming, into a built
 * file. First outside_digest blanks those places in a copy and hashes the rest, so the digest
 * stays the same whatever message the file carries. Only when it equals the recorded one does
 * made_product fill in the real values.
 */
#include "organiser/invitation/made_product.h"

#include "intro/scroll_state.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/page_message.h"
#include "organiser/invitation/page_naming.h"
#include "organiser/invitation/program_message.h"
#include "organiser/invitation/sha256.h"

namespace invitation {
namespace {

const std::vector<uint8_t> NO_MESSAGE(intro::MESSAGE_LENGTH, 0);

bool with_message(ProductKind kind, std::string& bytes, const std::vector<uint8_t>& message) {
    return kind == ProductKind::PAGE ? replace_page_message(bytes, message)
                                     : replace_message(bytes, message);
}

}  // namespace

bool outside_digest(ProductKind kind, const std::string& built, std::string& digest) {
    std::string outside = built;
    if (!with_message(kind, outside, NO_MESSAGE)) return false;
    // A page's words change with the invitation too, so they are set to the default naming before
    // hashing.
    if (kind == ProductKind::PAGE && !name_page(outside, PageNaming{})) return false;
    digest = sha256_hex(outside);
    return true;
}

bool made_product(const Product& product, const std::string& built, const std::string& recorded,
                  const Invitation& invitation, std::string& made, std::string& fault) {
    std::string name = product.name, digest;
    if (!outside_digest(product.kind, built, digest)) {
        fault = "the built " + name + " does not hold exactly one message";
        return false;
    }
    if (digest != recorded) {
        fault = "the built " + name + " is not the one this tool was built with" +
                " (damaged, or another program); install it again";
        return false;
    }
    made = built;
    // The result is not checked: outside_digest has already made the same kind of replacement in a
    // copy of these bytes.
    with_message(product.kind, made, message_bytes(invitation));
    if (product.kind == ProductKind::PAGE) name_page(made, page_naming(invitation));
    return true;
}

}  // namespace invitation
