// Resources read from a zip archive through FileUtils' search paths, as from an app
// package: entries found and read whole, directories and damaged entries refused, and
// paths outside the archive still read from the file system.
#include "engine/platform/ZipResourceReader.h"

#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <zip.h>

using engine::FileUtils;
using engine::ZipResourceReader;

namespace {

struct Entry {
    std::string name;
    std::string content; // empty with a name ending in "/": a directory entry
    bool stored = false; // kept uncompressed, as a package keeps its pictures
};

// Packs the entries into a new archive at `path`.
void pack(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& e : entries) {
        if (e.name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, e.name.c_str(), 0), 0);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
        zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, 0);
        ASSERT_GE(index, 0);
        if (e.stored) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipResources : public ::testing::Test {
protected:
    void TearDown() override { files().reset(); }
    static FileUtils& files() { return FileUtils::getInstance(); }

    // Opens the archive as the resource reader, with its "assets/" folder as the root.
    std::string useArchive(const std::vector<Entry>& entries) {
        archive = dir.path() + "app.zip";
        pack(archive, entries);
        auto reader = ZipResourceReader::open(archive);
        EXPECT_NE(reader, nullptr);
        files().setResourceReader(reader);
        files().setResourceRoot(archive + "/assets");
        return archive + "/assets/";
    }

    test::TempDir dir;
    std::string archive;
};

TEST_F(ZipResources, SearchPathsFindEntriesInOrderAndReadThemWhole) {
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 + i / 251);
    }
    std::string root = useArchive({
        {"assets/images-ipad/a.png", "ipad", true},
        {"assets/images/a.png", "images"},
        {"assets/images/b.png", big},
        {"assets/images/folder/", ""},
        {"assets/languages/en.json", "{\"k\": \"v\"}"},
        {"outside.txt", "not an asset"},
    });
    files().setSearchPaths({"images-ipadhd", "images-ipad", "images"});

    const std::pair<const char*, std::string> cases[] = {
        {"a.png", root + "images-ipad/a.png"},
        {"b.png", root + "images/b.png"},
        {"languages/en.json", root + "languages/en.json"}, // the root comes last
        {"folder", ""},                                    // a directory entry
        {"folder/", ""},
        {"outside.txt", ""}, // in the archive, but not under the root
        {"missing.png", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(files().fullPathForFilename(name), expected) << name;
    }
    EXPECT_EQ(files().getStringFromFile("a.png"), "ipad");
    EXPECT_EQ(files().getStringFromFile("languages/en.json"), "{\"k\": \"v\"}");
    auto data = files().getDataFromFile("b.png");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), big);
    // The full path reads the same entry again, as the texture cache does.
    EXPECT_EQ(files().getStringFromFile(root + "images/a.png"), "images");

    // Limits as for plain files: a longer entry is refused, a head is its first bytes.
    test::LogCapture log;
    EXPECT_FALSE(files().getDataFromFile("b.png", big.size() - 1));
    EXPECT_TRUE(log.contains("larger than"));
    EXPECT_EQ(files().getDataFromFile("b.png", big.size()), data);
    auto head = files().getFileHead("b.png", 8);
    ASSERT_TRUE(head);
    EXPECT_EQ(std::string(head->begin(), head->end()), big.substr(0, 8));
    EXPECT_EQ(files().getFileHead("a.png", 100), files().getDataFromFile("a.png"));
}

TEST_F(ZipResources, PathsOutsideTheArchiveAreFiles) {
    useArchive({{"assets/a.png", "packed"}});
    std::string saved = dir.write("data/SETTINGS_SAVE_1.png", "drawing");
    // A file beside the archive whose name starts like it is not inside it.
    std::string sibling = dir.write("app.zip.txt", "sibling");

    EXPECT_EQ(files().fullPathForFilename(saved), saved);
    EXPECT_EQ(files().getStringFromFile(saved), "drawing");
    EXPECT_EQ(files().getStringFromFile(sibling), "sibling");
    EXPECT_EQ(files().fullPathForFilename(dir.path() + "data/none.png"), "");
}

TEST_F(ZipResources, ArchivesThatCannotBeOpenedAreRefusedWithTheReason) {
    test::LogCapture log;
    std::string notZip = dir.write("notes.zip", "this is no archive");
    EXPECT_EQ(ZipResourceReader::open(notZip), nullptr);
    EXPECT_EQ(ZipResourceReader::open(dir.path() + "missing.zip"), nullptr);
    EXPECT_EQ(log.count("cannot open the archive"), 2u) << log.lines().size();
}

TEST_F(ZipResources, DamagedEntryReadsNothing) {
    const std::string content(4096, 'x');
    archive = dir.path() + "app.zip";
    pack(archive, {{"a.bin", content, true}});
    // Flip one byte of the stored data: the entry's CRC no longer matches.
    std::string bytes = test::readFile(archive);
    size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 100] = 'y';
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;

    auto reader = ZipResourceReader::open(archive);
    ASSERT_NE(reader, nullptr);
    test::LogCapture log;
    EXPECT_TRUE(reader->isFile(archive + "/a.bin"));
    EXPECT_FALSE(reader->read(archive + "/a.bin", FileUtils::NO_LIMIT, false));
    EXPECT_TRUE(log.contains("the entry is damaged"));
}

} // namespace
