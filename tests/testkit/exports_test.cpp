// The shared library shows the host its entry point, the two booster
// operations, and the configuration-file interface that other processes of
// the product call.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct DynamicSymbol {
    std::string name;
    unsigned type;
    unsigned binding;
};

// Defined global and weak symbols of the dynamic symbol table; empty names
// and section or file symbols are left out.
bool ReadDefinedDynamicSymbols(const char *path, std::vector<DynamicSymbol> &out, std::string &error)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open ") + path;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
        close(fd);
        error = "not an ELF file";
        return false;
    }
    size_t size = static_cast<size_t>(st.st_size);
    void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        error = "mmap failed";
        return false;
    }
    const auto *base = static_cast<const uint8_t *>(map);
    const auto *ehdr = reinterpret_cast<const Elf64_Ehdr *>(base);
    bool ok = std::memcmp(ehdr->e_ident, ELFMAG, SELFMAG) == 0 && ehdr->e_ident[EI_CLASS] == ELFCLASS64 &&
        ehdr->e_shoff + static_cast<size_t>(ehdr->e_shnum) * sizeof(Elf64_Shdr) <= size;
    if (!ok) {
        munmap(map, size);
        error = "not a 64-bit ELF file";
        return false;
    }
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(base + ehdr->e_shoff);
    bool found = false;
    for (unsigned i = 0; i < ehdr->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= ehdr->e_shnum) {
            continue;
        }
        const Elf64_Shdr &symtab = sections[i];
        const Elf64_Shdr &strtab = sections[symtab.sh_link];
        if (symtab.sh_offset + symtab.sh_size > size || strtab.sh_offset + strtab.sh_size > size) {
            break;
        }
        found = true;
        const auto *symbols = reinterpret_cast<const Elf64_Sym *>(base + symtab.sh_offset);
        const char *names = reinterpret_cast<const char *>(base + strtab.sh_offset);
        for (size_t k = 0; k < symtab.sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym &sym = symbols[k];
            unsigned binding = ELF64_ST_BIND(sym.st_info);
            unsigned type = ELF64_ST_TYPE(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                type == STT_SECTION || type == STT_FILE || sym.st_name >= strtab.sh_size) {
                continue;
            }
            std::string name(names + sym.st_name);
            if (!name.empty()) {
                out.push_back({name, type, binding});
            }
        }
    }
    munmap(map, size);
    if (!found) {
        error = "no dynamic symbol table";
    }
    return found;
}

} // namespace

TEST(Exports, SharedLibraryExportsItsEntryPointTheBoosterOperationsAndTheConfigurationFiles)
{
    std::vector<DynamicSymbol> symbols;
    std::string error;
    ASSERT_TRUE(ReadDefinedDynamicSymbols(RIL_LIBRARY_PATH, symbols, error)) << error;
    // Symbols the linker defines in every shared object.
    const std::set<std::string> linkerDefined = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    const std::set<std::string> functions = {
        "RilInitVed", "GetFreqDsdaState", "SendK1K2At", "GetSmsToken", "SetSmsToken",
        "get_cfg_dir_list_type", "get_cfg_dir_list", "free_cfg_dir_list", "GetCfgDirListAfterCotaLiveUpdate",
        "FreeCfgDirListAfterCotaLiveUpdate", "get_one_cfg_file", "GetOneCfgFile", "get_cfg_files",
        "FreeCfgFileList", "get_download_cfg_file", "vendor_get_download_cfg_file", "get_version_region",
        "GetParaInstallPathSystem", "GetParaInstallPathVendor", "ZvCustSetDataSourceType",
        "ZvCustGetDataSourceType", "GetCloudPushPropStatus", "MdfOosPhase2TotalTimerLen",
    };
    // The hosting process may put its own in place of the library's default.
    const std::set<std::string> weakFunctions = {"get_environment"};
    const std::set<std::string> objects = {
        "COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH", "COTA_LIVE_UPDATE_CUST_DIRS_PATH", "ENV_CUST_POLICY_DIRS",
        "RECOVERY_CUST_DIRS_PATH", "DEFAULT_CFG_DIR_POLICY", "CFG_SUFFIX", "COTA_PAR_VENDOR_PATH",
        "PARA_VENDOR_INSTALL_PATH", "COTA_PAR_PATH", "PARA_SYSTEM_INSTALL_PATH", "DATA_PATH", "DATA_VENDOR_PATH",
        "CHN", "ISR", "g_cloudPushProp", "CLOUD_PUSH_AT_MODE", "g_cloudPushPropStatus",
    };
    std::set<std::string> foundFunctions;
    std::set<std::string> foundWeak;
    std::set<std::string> foundObjects;
    for (const auto &symbol : symbols) {
        if (functions.count(symbol.name) != 0) {
            foundFunctions.insert(symbol.name);
            EXPECT_EQ(symbol.type, static_cast<unsigned>(STT_FUNC)) << symbol.name;
            EXPECT_EQ(symbol.binding, static_cast<unsigned>(STB_GLOBAL)) << symbol.name;
            continue;
        }
        if (weakFunctions.count(symbol.name) != 0) {
            foundWeak.insert(symbol.name);
            EXPECT_EQ(symbol.type, static_cast<unsigned>(STT_FUNC)) << symbol.name;
            EXPECT_EQ(symbol.binding, static_cast<unsigned>(STB_WEAK)) << symbol.name;
            continue;
        }
        if (objects.count(symbol.name) != 0) {
            foundObjects.insert(symbol.name);
            EXPECT_EQ(symbol.type, static_cast<unsigned>(STT_OBJECT)) << symbol.name;
            EXPECT_EQ(symbol.binding, static_cast<unsigned>(STB_GLOBAL)) << symbol.name;
            continue;
        }
        EXPECT_TRUE(linkerDefined.count(symbol.name) != 0) << "exported: " << symbol.name;
    }
    EXPECT_EQ(foundFunctions, functions);
    EXPECT_EQ(foundWeak, weakFunctions);
    EXPECT_EQ(foundObjects, objects);
}
