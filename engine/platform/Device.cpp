// The device language from the locale variables, and the seam addresses are opened
// through.
#include "engine/platform/Device.h"

#include "engine/core/Singleton.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace engine {
namespace {

struct State {
    std::string languageOverride;
    Device::OpenURLHandler openURLHandler;
};

State& state() {
    return Singleton<State>::get([] { return std::make_unique<State>(); });
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "fr_FR.UTF-8" gives "fr"; "C", "C.UTF-8", "POSIX" and anything not starting with two
// letters give nothing.
std::optional<std::string> languageOf(const std::string& value) {
    if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0 || value.size() < 2 ||
        !isAsciiLetter(value[0]) || !isAsciiLetter(value[1])) {
        return std::nullopt;
    }
    std::string code = value.substr(0, 2);
    for (char& c : code) {
        c = static_cast<char>(c | 0x20);
    }
    return code;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The locale of messages as POSIX resolves it: LC_ALL, else LC_MESSAGES, else LANG;
// an empty variable counts as unset.
std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = variable(name); !value.empty()) {
            return value;
        }
    }
    return {};
}

} // namespace

std::string Device::getLanguageCode() {
    if (!state().languageOverride.empty()) {
        return state().languageOverride;
    }
    // The C locale means the default language; GNU's LANGUAGE list is ignored there, as
    // gettext ignores it.
    std::optional<std::string> locale = languageOf(messagesLocale());
    if (!locale) {
        return "en";
    }
    std::string preferred = variable("LANGUAGE");
    for (size_t start = 0; start < preferred.size();) {
        size_t end = std::min(preferred.find(':', start), preferred.size());
        if (auto code = languageOf(preferred.substr(start, end - start))) {
            return *code;
        }
        start = end + 1;
    }
    return *locale;
}

void Device::setLanguageOverride(const std::string& code) {
    if (code.empty()) {
        state().languageOverride.clear();
        return;
    }
    auto language = languageOf(code);
    if (!language) {
        log("Device: ignoring language \"%s\": not a two-letter language code", code.c_str());
        return;
    }
    state().languageOverride = *language;
}

bool Device::openURL(const std::string& url) {
    if (!state().openURLHandler) {
        log("Device: cannot open %s: the host installed no opener", url.c_str());
        return false;
    }
    return state().openURLHandler(url);
}

void Device::setOpenURLHandler(OpenURLHandler handler) {
    state().openURLHandler = std::move(handler);
}

void Device::reset() {
    state() = State{};
}

} // namespace engine
