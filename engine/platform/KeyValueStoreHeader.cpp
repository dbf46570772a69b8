// Field offsets and values of the SQLite file header, as the store's files have them:
// UTF-8 text, no reserved bytes, no auto-vacuum, a rollback journal.
#include "engine/platform/KeyValueStoreHeader.h"

#include <cstdint>
#include <cstring>

namespace engine::kvstore {
namespace {

constexpr char MAGIC[] = "SQLite format 3"; // with its terminating zero: 16 bytes
constexpr uint32_t DEFAULT_PAGE_SIZE = 4096;

uint32_t read16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0] << 8 | p[1]);
}
uint32_t read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void write16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
void write32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
}

// The stored page size (1 stands for 65536), or 0 when it is not a valid one.
uint32_t pageSize(const unsigned char* header) {
    uint32_t size = read16(header + 16);
    if (size == 1) {
        return 65536;
    }
    bool powerOfTwo = size != 0 && (size & (size - 1)) == 0;
    return powerOfTwo && size >= 512 ? size : 0;
}

} // namespace

std::string headerProblem(const unsigned char* h) {
    if (std::memcmp(h, MAGIC, sizeof MAGIC) != 0) {
        return "not an SQLite file";
    }
    if (pageSize(h) == 0) {
        return "bad page size";
    }
    // Versions above 2 make SQLite open the file read-only or not at all.
    if (h[18] < 1 || h[18] > 2 || h[19] < 1 || h[19] > 2) {
        return "bad file format version";
    }
    if (h[20] != 0) {
        return "bad reserved space";
    }
    if (h[21] != 64 || h[22] != 32 || h[23] != 32) {
        return "bad payload fractions";
    }
    if (read32(h + 44) > 4) {
        return "bad schema format";
    }
    if (read32(h + 56) != 1) {
        return "not UTF-8";
    }
    if (read32(h + 52) != 0 || read32(h + 64) != 0) {
        return "bad vacuum settings";
    }
    return "";
}

bool repairHeader(std::string& bytes) {
    if (bytes.size() < HEADER_SIZE) {
        return false;
    }
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    std::memcpy(h, MAGIC, sizeof MAGIC);
    uint32_t page = pageSize(h);
    if (page == 0) {
        // Our files use the default page size; a file that is not a whole number of
        // such pages was written with a smaller one.
        page = DEFAULT_PAGE_SIZE;
        while (page > 512 && bytes.size() % page != 0) {
            page /= 2;
        }
    }
    write16(h + 16, page == 65536 ? 1 : page);
    h[18] = h[19] = 1;
    h[20] = 0;
    h[21] = 64;
    h[22] = h[23] = 32;
    // The size in pages is trusted only while it is "valid for" the change counter.
    write32(h + 28, static_cast<uint32_t>(bytes.size() / page));
    write32(h + 92, read32(h + 24));
    if (read32(h + 44) > 4) {
        write32(h + 44, 4);
    }
    write32(h + 52, 0);
    write32(h + 56, 1);
    write32(h + 64, 0);
    return true;
}

} // namespace engine::kvstore
