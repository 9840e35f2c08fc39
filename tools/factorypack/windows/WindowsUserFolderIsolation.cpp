// Windows derives the user's folders from the shell and the registry, which a process cannot redirect.
// The build runs the Windows packer under Wine in a prefix of its own inside the build tree instead.
#include "tools/factorypack/UserFolderIsolation.h"

std::unique_ptr<UserFolderIsolation> UserFolderIsolation::create(std::string& error) {
    (void)error;
    return std::make_unique<UserFolderIsolation>();
}
