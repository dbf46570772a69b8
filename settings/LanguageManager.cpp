// Loads the string table chosen by the device language and answers lookups by key.
#include "settings/LanguageManager.h"

#include "engine/core/Singleton.h"
#include "engine/platform/BoundedJson.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <optional>
#include <rapidjson/document.h>

namespace {

// A table is a few kilobytes of flat key-value pairs.
constexpr size_t MAX_TABLE_BYTES = 1 << 20;
constexpr unsigned MAX_TABLE_DEPTH = 8;

} // namespace

struct LanguageManager::Table {
    rapidjson::Document document;
};

LanguageManager& LanguageManager::getInstance() {
    return engine::Singleton<LanguageManager>::get([] {
        std::unique_ptr<LanguageManager> manager(new LanguageManager());
        manager->load();
        return manager;
    });
}

void LanguageManager::destroyInstance() {
    engine::Singleton<LanguageManager>::destroy();
}

LanguageManager::LanguageManager() : table_(std::make_unique<Table>()) {}

LanguageManager::~LanguageManager() = default;

void LanguageManager::load() {
    std::string path = "languages/";
    path += engine::Device::getLanguageCode() == "fr" ? "fr.json" : "en.json";

    std::optional<std::string> text =
        engine::FileUtils::getInstance().getStringFromFile(path, MAX_TABLE_BYTES);
    if (!text) {
        engine::log("Language file %s cannot be read", path.c_str());
        return;
    }
    // A table is one flat object: whatever follows its closing brace is ignored.
    size_t close = text->find('}');
    if (close != std::string::npos) {
        text->resize(close + 1);
    }
    // Editors may save UTF-8 with a byte-order mark, which is not JSON.
    size_t start = text->starts_with("\xEF\xBB\xBF") ? 3 : 0;

    rapidjson::Document& document = table_->document;
    std::string problem = engine::parseBoundedJson(document, text->data() + start,
                                                   text->size() - start, MAX_TABLE_DEPTH);
    if (!problem.empty()) {
        engine::log("Language file parsing errors");
        engine::log("%s: %s", path.c_str(), problem.c_str());
    }
}

std::string LanguageManager::getStringForKey(const std::string& key) const {
    const rapidjson::Document& document = table_->document;
    if (document.IsObject()) {
        auto member =
            document.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
        if (member != document.MemberEnd() && member->value.IsString()) {
            return std::string(member->value.GetString(), member->value.GetStringLength());
        }
    }
    if (reportedKeys_.insert(key).second) {
        engine::log("No text for language key \"%s\"", key.c_str());
    }
    return key;
}
