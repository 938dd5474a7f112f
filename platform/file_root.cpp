// Every absolute path the library touches can be moved under a test root.
#include <cerrno>
#include <climits>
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

bool RilRealPath(std::string_view path, std::string &resolved)
{
    resolved.clear();
    std::string rooted = RilPath(path);
    char buffer[PATH_MAX];
    if (realpath(rooted.c_str(), buffer) == nullptr) {
        return false;
    }
    const std::string &root = FileRoot();
    if (!root.empty()) {
        // The root may itself lie behind a link: compare resolved with resolved.
        char rootBuffer[PATH_MAX];
        if (realpath(root.c_str(), rootBuffer) == nullptr) {
            return false;
        }
        std::string_view realRoot(rootBuffer);
        std::string_view result(buffer);
        bool inside = result == realRoot ||
            (result.size() > realRoot.size() && result.substr(0, realRoot.size()) == realRoot &&
                (realRoot == "/" || result[realRoot.size()] == '/'));
        if (!inside) {
            errno = EACCES;
            return false;
        }
    }
    resolved = buffer;
    return true;
}
