// Files that land in a directory all together or not at all. Each is
// written to a temporary file in the directory first; only when every one
// has been written are they swapped in for the files of those names, and
// the old files are kept until the last new one is in place, so that a
// failure (or a signal, through `stop`) puts every old one back. One set at
// a time goes into a directory: it is locked from open to the end. Files an
// earlier run left behind (temporaries, old copies, and the ".NAME.XXXXXX"
// temporaries of the tool's earlier versions) are cleared on open.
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
    bool commit(std::string& error);

    // After a failure: what the directory holds now, for the message.
    std::string what_it_holds() const;
    // After a commit: old copies that could not be removed (hidden files
    // the next run clears), one line each.
    const std::vector<std::string>& leftovers() const { return leftovers_; }

    std::string path_of(const std::string& name) const { return directory_ + "/" + name; }

private:
    enum class Swap { NOT_YET, EXCHANGED, MOVED_ASIDE, ADDED };
    struct Pending {
        std::string name;
        std::string temporary;  // the new file; after an exchange, the old one
        std::string old_copy;   // where the old file went when moved aside
        Swap swap = Swap::NOT_YET;
    };
    bool stopped(std::string& error) const;
    bool clear_leftovers(std::string& error);
    bool is_leftover(const std::string& entry) const;
    bool swap_in(Pending& p, std::string& error);
    bool swap_back(Pending& p);
    void roll_back();
    void discard();

    std::string directory_;
    std::vector<std::string> names_;
    std::function<bool()> stop_;
    DirectoryLock lock_;
    bool made_directory_ = false;
    bool existed_ = false;
    bool committed_ = false;
    std::vector<Pending> pending_;
    std::vector<std::string> not_put_back_;
    std::vector<std::string> leftovers_;
};

}  // namespace invitation
