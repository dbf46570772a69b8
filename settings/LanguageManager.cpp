// Loads the string table chosen by the device language and answers lookups by key.
#include "settings/LanguageManager.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <optional>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace {

std::unique_ptr<LanguageManager>& instanceSlot() {
    static std::unique_ptr<LanguageManager> instance;
    return instance;
}

} // namespace

struct LanguageManager::Table {
    rapidjson::Document document;
};

LanguageManager& LanguageManager::getInstance() {
    std::unique_ptr<LanguageManager>& instance = instanceSlot();
    if (!instance) {
        instance.reset(new LanguageManager());
        instance->load();
    }
    return *instance;
}

void LanguageManager::destroyInstance() {
    instanceSlot().reset();
}

LanguageManager::LanguageManager() : table_(std::make_unique<Table>()) {}

LanguageManager::~LanguageManager() = default;

void LanguageManager::load() {
    std::string path = "languages/";
    path += engine::Device::getLanguageCode() == "fr" ? "fr.json" : "en.json";

    std::optional<std::string> text = engine::FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        engine::log("Language file %s not found", path.c_str());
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
    document.Parse(text->data() + start, text->size() - start);
    if (document.HasParseError()) {
        engine::log("Language file parsing errors");
        engine::log("%s: %s (at byte %zu)", path.c_str(),
                    rapidjson::GetParseError_En(document.GetParseError()),
                    document.GetErrorOffset() + start);
    }
}

std::string LanguageManager::getStringForKey(const std::string& key) const {
    const rapidjson::Document& document = table_->document;
    if (!document.HasParseError() && document.IsObject()) {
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
