// The credits and addresses the About page shows and opens.
#include "settings_ui/AboutInfo.h"

#include <ctime>

// Supplies the About page's texts and link addresses from the header's constants, TABRIO_VERSION
// and the device's clock.
std::string AboutInfo::version() {
    return TABRIO_VERSION;
}

std::string AboutInfo::versionLine() {
    return "Version " + version();
}

std::vector<std::string> AboutInfo::developmentCredits() {
    return {HOLDER};
}

std::vector<std::string> AboutInfo::translationCredits() {
    return {HOLDER};
}

std::string AboutInfo::copyrightLine() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900: 124 gives 2024.
    return copyrightLine(local.tm_year + 1900);
}

std::string AboutInfo::copyrightLine(int year) {
    return "\u00A9 " + std::to_string(year) + " " + HOLDER;
}

std::string AboutInfo::linkAddress(int tag) {
    switch (tag) {
    case Suggestions:
        return std::string("mailto:") + CONTACT_EMAIL;
    case Social:
        return std::string("https://") + SOCIAL_PAGE;
    // Rate ends here with unknown tags; STORE_PAGE already carries its scheme, so nothing is put
    // in front.
    default:
        return STORE_PAGE;
    }
}
