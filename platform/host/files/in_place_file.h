// A regular destination written in place, where its folder takes no new
// file beside it: held against other runs doing the same, emptied, and from
// then on this run's, so that a failure, an interrupt or a short read
// removes (or empties) it rather than leave a cut text.
#pragma once

#include "platform/host/files/folder_entry.h"
#include "platform/services.h"

namespace host {

// Opens the entry once no other run holds it, refuses it when it is
// `source`, empties it. `name` is the user's, for the reasons. Says why when
// it fails.
platform::Creation write_in_place(const FolderEntry& entry, const char* name, int source,
                                  platform::FileHandle* handle);
// Removes the file while its name still holds it, or empties it where the
// folder refuses that. Async-signal-safe; call with the ending signals
// held.
void remove_in_place_file();
// The text is whole: the file is no longer this run's to remove.
void release_in_place_file();

}  // namespace host
