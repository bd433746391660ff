// Files that land in a directory all together or not at all. Each is
// written to a temporary file in the directory first and flushed to the
// disk; only when every one has been written are they swapped in for the
// files of those names, and the old files are kept until the last new one
// is in place and the directory is flushed, so that a failure (or a
// signal, through `stop`) puts every old one back. One set at a time goes
// into a directory: it is locked from open to the end.
//
// Only files this tool marked are ever touched besides the set's own
// names: its temporaries (".invitation-new-XXXXXX", removed once their run
// has gone) and the old copies it sets aside where names cannot be
// exchanged (FAT): "IVrrrrcc.EXT", an 8.3 name that fits the directory
// entry of the name it came from, where rrrr is the run's random part, cc
// a check of it and EXT says which of the tool's five files it was. A
// later run puts such a copy back only where its name is free, and keeps
// it otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "organiser/invitation/directory_lock.h"

namespace invitation {

class OutputSet {
public:
    // `names` are the files the set will hold; `stop` is asked between
    // steps, and when it says so the step fails.
    OutputSet(std::string directory, std::vector<std::string> names, std::function<bool()> stop);
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Each returns false with `error` set to one line of the reason.
    // The directory is made if it does not exist (its parent must).
    bool open(std::string& error);
    bool add(const std::string& name, const std::string& bytes, std::string& error);
    // The set holds no `name`: an old file of that name goes with the
    // commit, and comes back with a rollback.
    void drop(const std::string& name);
    bool commit(std::string& error);

    // After a failure: what the directory holds now, looked at, for the
    // message.
    std::string what_it_holds() const;
    // After a commit: what the organiser should hear of besides the set
    // (old copies that could not be removed, kept ones of an earlier run,
    // old files dropped), one line each.
    const std::vector<std::string>& notes() const { return notes_; }

    std::string path_of(const std::string& name) const { return directory_ + "/" + name; }

private:
    // EXCHANGED: the old file at the temporary's name (and at old_copy,
    // where linked); REPLACED: the new one renamed over the name, the old
    // one at old_copy, a link; MOVED_ASIDE: the old one renamed to old_copy.
    enum class Swap { NOT_YET, EXCHANGED, REPLACED, MOVED_ASIDE, ADDED };
    struct Pending {
        std::string name;
        std::string bytes;      // the new file's; none for a dropped name
        bool dropped = false;
        std::string temporary;  // the new file; after an exchange, the old one
        std::string old_copy;   // the old file's name of the kept kind, if any
        Swap swap = Swap::NOT_YET;
        bool had_old = false;   // what the name held before the commit
        bool old_known = false;
        std::string old_bytes;
        std::string not_put_back;  // why the old file is not back, after a rollback
    };
    enum class Held { AS_BEFORE, NEW, MISSING, OTHER };

    bool stopped(std::string& error) const;
    void look_before(Pending& p) const;
    void clear_leftovers();
    template <typename Take>
    bool old_copy_name(Pending& p, Take take);
    void unlink_old_copy(Pending& p);
    bool swap_in(Pending& p, std::string& error);
    bool swap_back(Pending& p);
    void roll_back();
    void remove_old_copies();
    bool flush(std::string& error) const;
    void discard();
    Held held(const Pending& p) const;

    std::string directory_;
    std::vector<std::string> names_;
    std::function<bool()> stop_;
    DirectoryLock lock_;
    int folder_ = -1;
    bool made_directory_ = false;
    bool existed_ = false;
    bool committed_ = false;
    std::vector<Pending> pending_;
    std::vector<std::string> notes_;
};

}  // namespace invitation
