// Files that land in a directory all together or not at all. Each is
// written to a temporary file in the directory first; only when every one
// has been written are they renamed over their final names. Until then the
// directory keeps what it held: a failure removes the temporaries, and the
// directory too if this set made it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace invitation {

class OutputSet {
public:
    explicit OutputSet(std::string directory);
    ~OutputSet();
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Each returns false with `error` set to one line of the reason.
    // The directory is made if it does not exist (its parent must).
    bool open(std::string& error);
    // `write` fills the file at the path it is given.
    bool add(const std::string& name, const std::function<bool(const std::string&)>& write,
             std::string& error);
    bool add_bytes(const std::string& name, const std::string& bytes, std::string& error);
    bool commit(std::string& error);

    std::string path_of(const std::string& name) const { return directory_ + "/" + name; }

private:
    struct Pending {
        std::string temporary;
        std::string name;
    };
    void discard();

    std::string directory_;
    bool made_directory_ = false;
    bool committed_ = false;
    std::vector<Pending> pending_;
};

}  // namespace invitation
