// Host-log lines: whatever bytes go into a record, the line is one valid JSON object
// on one line, and well-formed text comes back from it unchanged.
#include "host/HostLogFile.h"
#include "host/JsonLine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// RFC 3629, written out here so that the check does not lean on the decoder it checks.
bool isWellFormedUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The log file every line is written to; one per process.
host::HostLogFile& logFile() {
    static std::shared_ptr<host::HostLogFile> file = [] {
        char path[] = "/tmp/tabrio-fuzz-host-log-XXXXXX";
        int fd = mkstemp(path);
        close(fd);
        auto f = host::HostLogFile::create(path);
        unlink(path);
        return f;
    }();
    return *file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input splits at its first zero byte into a key and a text; the bytes also give
    // a number, a flag and the arguments of a host call.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    std::string_view key = input.substr(0, cut);
    std::string_view text =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    int64_t number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    float real = 0;
    std::memcpy(&real, data, std::min(size, sizeof real));

    host::JsonLine line;
    line.addString(key, text)
        .addInteger("n", number)
        .addBool("b", size % 2 == 0)
        .addArgs("args", {std::string(text), real, size % 3 == 0});
    std::string out = line.str();
    if (out.find('\n') != std::string::npos || out.find('\r') != std::string::npos) {
        std::abort();
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(out.data(), out.size());
    // Members by position: the fuzzed key may repeat a later one.
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() != 4) {
        std::abort();
    }
    const auto member = doc.MemberBegin();
    const rapidjson::Value& args = member[3].value;
    if (!member[1].value.IsInt64() || member[1].value.GetInt64() != number || !args.IsArray() ||
        args.Size() != 3 || !args[0].IsString() || !member[0].value.IsString()) {
        std::abort();
    }
    auto same = [](const rapidjson::Value& v, std::string_view s) {
        return std::string_view(v.GetString(), v.GetStringLength()) == s;
    };
    if (isWellFormedUtf8(text) && (!same(args[0], text) || !same(member[0].value, text))) {
        std::abort();
    }
    if (isWellFormedUtf8(key) && !same(member[0].name, key)) {
        std::abort();
    }
    logFile().writeLine(out);
    return 0;
}
