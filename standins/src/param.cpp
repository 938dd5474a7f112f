// In-memory parameter store shared by the library and the test host.
#include "platform_parameter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

struct ParamStore {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> values;
    bool seeded = false;
};

// Never destroyed: threads of the library may still read parameters while
// the process exits.
ParamStore &Store()
{
    static ParamStore *store = new ParamStore;
    return *store;
}

bool ValueFits(std::string_view value)
{
    return value.size() < PARAM_VALUE_LEN_MAX;
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// key=value   blank lines and '#' comments skipped; the value is kept as it stands
int LoadFileLocked(ParamStore &store, const char *path)
{
    FILE *file = std::fopen(path, "re");
    if (file == nullptr) {
        std::fprintf(stderr, "standin_param: cannot read %s\n", path);
        return -1;
    }
    int taken = 0;
    std::string line;
    char chunk[256];
    bool atEnd = false;
    while (!atEnd) {
        line.clear();
        // A line of any length: read chunks up to the newline.
        for (;;) {
            if (std::fgets(chunk, sizeof(chunk), file) == nullptr) {
                atEnd = true;
                break;
            }
            line += chunk;
            if (!line.empty() && line.back() == '\n') {
                break;
            }
        }
        if (line.empty()) {
            continue;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        std::string_view text = line;
        std::string_view lead = TrimBlanks(text);
        if (lead.empty() || lead.front() == '#') {
            continue;
        }
        size_t eq = text.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view {} : TrimBlanks(text.substr(0, eq));
        if (key.empty()) {
            std::fprintf(stderr, "standin_param: %s: line ignored: %s\n", path, line.c_str());
            continue;
        }
        std::string_view value = text.substr(eq + 1);
        if (!ValueFits(value)) {
            std::fprintf(stderr, "standin_param: %s: value of %.*s too long\n", path, static_cast<int>(key.size()),
                key.data());
            continue;
        }
        store.values.insert_or_assign(std::string(key), std::string(value));
        ++taken;
    }
    std::fclose(file);
    return taken;
}

// Caller holds the mutex.
void SeedLocked(ParamStore &store)
{
    if (store.seeded) {
        return;
    }
    store.seeded = true;
    const char *path = std::getenv("OSTREL_RIL_PARAMS");
    if (path != nullptr && path[0] != '\0') {
        LoadFileLocked(store, path);
    }
}

int CopyOut(std::string_view text, char *value, uint32_t len)
{
    if (text.size() >= len) {
        return PARAM_ERR_TOO_LONG;
    }
    std::memcpy(value, text.data(), text.size());
    value[text.size()] = '\0';
    return static_cast<int>(text.size());
}

} // namespace

extern "C" int GetParameter(const char *key, const char *def, char *value, uint32_t len)
{
    if (key == nullptr || key[0] == '\0' || value == nullptr || len == 0) {
        return PARAM_ERR_INVALID;
    }
    ParamStore &store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    SeedLocked(store);
    auto it = store.values.find(std::string_view(key));
    if (it != store.values.end()) {
        int ret = CopyOut(it->second, value, len);
        if (ret >= 0) {
            return ret;
        }
        if (def != nullptr) {
            CopyOut(def, value, len);
        }
        return PARAM_ERR_TOO_LONG;
    }
    if (def == nullptr) {
        return PARAM_ERR_NOT_FOUND;
    }
    return CopyOut(def, value, len);
}

extern "C" int SetParameter(const char *key, const char *value)
{
    if (key == nullptr || key[0] == '\0' || value == nullptr) {
        return PARAM_ERR_INVALID;
    }
    if (!ValueFits(value)) {
        return PARAM_ERR_TOO_LONG;
    }
    ParamStore &store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    SeedLocked(store);
    store.values.insert_or_assign(std::string(key), std::string(value));
    return 0;
}

extern "C" void StandinParamClear(void)
{
    ParamStore &store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.seeded = true;
    store.values.clear();
}

extern "C" int StandinParamLoadFile(const char *path)
{
    if (path == nullptr) {
        return PARAM_ERR_INVALID;
    }
    ParamStore &store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    SeedLocked(store);
    return LoadFileLocked(store, path);
}
