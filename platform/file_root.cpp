// Every absolute path the library touches can be moved under a test root.
#include <cstdlib>
#include <utility>

#include "ril_platform.h"

namespace {

// OSTREL_RIL_ROOT without trailing '/', or empty when unset. Never
// destroyed: threads may still open files while the process exits.
const std::string &FileRoot()
{
    static const std::string *root = [] {
        const char *env = std::getenv("OSTREL_RIL_ROOT");
        std::string value = env != nullptr ? env : "";
        while (!value.empty() && value.back() == '/') {
            value.pop_back();
        }
        return new std::string(std::move(value));
    }();
    return *root;
}

} // namespace

std::string RilPath(std::string_view absolutePath)
{
    const std::string &root = FileRoot();
    if (root.empty() || absolutePath.empty() || absolutePath.front() != '/') {
        return std::string(absolutePath);
    }
    std::string path;
    path.reserve(root.size() + absolutePath.size());
    path += root;
    path += absolutePath;
    return path;
}
