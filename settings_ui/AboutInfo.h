// Who made the app and where to reach its publisher: the credits, the copyright line and
// the three addresses of the About page, kept here and nowhere else.
#pragma once

#include <string>
#include <vector>

class AboutInfo {
public:
    AboutInfo() = delete;

    // The About page's links, by tag.
    enum Link { Suggestions = 0, Social = 1, Rate = 2 };

    // The publisher fills in these three before a release; the reserved ".example"
    // domain keeps a build that was not filled in from sending anyone anywhere real.
    static constexpr char CONTACT_EMAIL[] = "contact@tabrio.example";
    // Shown as is and opened over https.
    static constexpr char SOCIAL_PAGE[] = "social.tabrio.example/tabrio";
    static constexpr char STORE_PAGE[] = "https://store.tabrio.example/apps/tabrio";

    static constexpr char HOLDER[] = "The Tabrio project";

    // The release, as the build names it ("1.0.0"), and "Version 1.0.0" under the name.
    static std::string version();
    static std::string versionLine();

    // One line each, centred under their heading.
    static std::vector<std::string> developmentCredits();
    static std::vector<std::string> translationCredits();
    // "© <current year> The Tabrio project", the year of the device's local date.
    static std::string copyrightLine();
    static std::string copyrightLine(int year);

    // What a link opens: mailto: for the suggestions, https: for the social page, the store
    // page for any other tag.
    static std::string linkAddress(int tag);
};
