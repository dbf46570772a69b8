// What the app asks of the device: its language and handing an address to the mail
// program or browser, through the opener the host installs.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Device {
public:
    // Two lower-case letters: the override when set, else (desktop) the locale of
    // messages, the first set of LC_ALL, LC_MESSAGES and LANG. A C or POSIX locale (or
    // none) gives "en"; any other gives the first language of the LANGUAGE list, else
    // its own.
    static std::string getLanguageCode();
    // From the command line's --lang; empty returns to the locale. A code that does not
    // start with two letters is refused with a log line.
    static void setLanguageOverride(const std::string& code);

    // Hands the address to the host's opener: its answer, or false and a log line when
    // no opener is installed.
    static bool openURL(const std::string& url);
    // The host's opener (the desktop session's, the phone's); unset, nothing is opened.
    using OpenURLHandler = std::function<bool(const std::string& url)>;
    static void setOpenURLHandler(OpenURLHandler handler);

    // Clears the override and the handler.
    static void reset();
};

} // namespace engine
