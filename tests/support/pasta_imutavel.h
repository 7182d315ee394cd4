#pragma once
// A folder nothing can be written to, not even by the superuser, for as long
// as this lives: the immutable flag, where the file system takes it.

#include <cstdlib>
#include <string>
#include <utility>

namespace testsupport {

class PastaImutavel {
public:
    explicit PastaImutavel(std::string pasta)
        : pasta_(std::move(pasta)), feita_(std::system(("chattr +i '" + pasta_ + "' 2>/dev/null").c_str()) == 0) {}
    ~PastaImutavel() {
        if (feita_) (void)std::system(("chattr -i '" + pasta_ + "'").c_str());
    }
    PastaImutavel(const PastaImutavel&) = delete;
    PastaImutavel& operator=(const PastaImutavel&) = delete;

    // False where the file system takes no immutable folders: the test skips.
    explicit operator bool() const { return feita_; }

private:
    std::string pasta_;
    bool feita_;
};

}  // namespace testsupport
