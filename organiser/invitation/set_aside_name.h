// The names `invitation make` gives the old files it sets aside where a
// folder cannot exchange two names (FAT): "IVrrrrcc.EXT", upper case 8.3,
// so that on FAT it takes one directory entry and fits where the old name
// was, even in a full root folder. rrrr is random, cc checks it, and EXT
// says which of the tool's files it was; a later run knows the name by
// these and nothing else.
#pragma once

#include <string>

namespace invitation {

// A new name for an old `product`, or "" when `product` is not one of the
// tool's files or no random part could be had.
std::string set_aside_name(const std::string& product);

// The product whose set-aside copy `entry` is, or "" when `entry` is no
// such name.
std::string set_aside_product(const std::string& entry);

}  // namespace invitation
