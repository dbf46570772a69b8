// Session scripts: any text is either refused with a reason or read into steps that
// write back as a script reading the same again.
#include "desktop/Script.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<desktop::Script> script =
        desktop::Script::parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    std::string written = script->toJson();
    std::optional<desktop::Script> again = desktop::Script::parse(written, error);
    if (!again || again->toJson() != written) {
        std::abort();
    }
    return 0;
}
