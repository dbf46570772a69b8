// The string-table loader: any file in place of a language table loads or is refused,
// and every lookup still gives a text.
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "settings/LanguageManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces one language table file with each fuzz input and rebuilds the language manager from it.
// The initializer prepares a fresh resource root under /tmp and forces the language to en, so each
// later input has only to overwrite the file that tablePath names.
std::string tablePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogHook([](const std::string&) {});
    char dir[] = "/tmp/tabrio-fuzz-strings-XXXXXX";
    if (!mkdtemp(dir)) {
        std::abort();
    }
    std::string root = std::string(dir) + "/";
    mkdir((root + "languages").c_str(), 0700);
    tablePath = root + "languages/en.json";
    engine::FileUtils::getInstance().setResourceRoot(root);
    engine::Device::setLanguageOverride("en");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(tablePath.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    // The manager is a singleton: kept from the previous input, it would answer from the old
    // table. The file is closed by now, so the whole input is there to read.
    LanguageManager::destroyInstance();
    const LanguageManager& table = LanguageManager::getInstance();
    for (const char* key : {"app_name", "commun_yes", "", "a"}) {
        (void)table.getStringForKey(key);
    }
    return 0;
}
