// A phone file tree under a fresh test root: the library reads its policy
// files, download directories and cloud package from here.
#ifndef TESTS_CLOUD_CLOUD_TREE_H
#define TESTS_CLOUD_CLOUD_TREE_H

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>

namespace cloud_test {

class CloudTree {
public:
    // Makes a root of its own and points the library at it (read once per
    // process: every test runs in a process of its own).
    CloudTree()
    {
        char pattern[] = "/tmp/cloud-tree-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("OSTREL_RIL_ROOT", root_.c_str(), 1);
        unsetenv("CUST_POLICY_DIRS");
    }
    // A tree inside a root someone else made (the scripted modem's).
    explicit CloudTree(std::string root) : root_(std::move(root)), owned_(false) {}
    ~CloudTree()
    {
        if (owned_) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }
    CloudTree(const CloudTree &) = delete;
    CloudTree &operator=(const CloudTree &) = delete;

    const std::string &Root() const { return root_; }
    std::string Real(const std::string &phonePath) const { return root_ + phonePath; }

    void Write(const std::string &phonePath, const std::string &text) const
    {
        std::filesystem::path path(Real(phonePath));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void MakeDir(const std::string &phonePath) const { std::filesystem::create_directories(Real(phonePath)); }

    // A "cellular_cloud" package in dir: its version file serves both the
    // newest-copy choice and the modems' package version.
    void Package(const std::string &dir,
        const std::string &versionFile = "version=1.00.00.001\r\ntype=a\r\nsubtype=b\r\n") const
    {
        Write(dir + "/cellular_cloud/version.txt", versionFile);
    }

private:
    std::string root_;
    bool owned_ = true;
};

} // namespace cloud_test

#endif
