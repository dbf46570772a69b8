// The settings operations that forward to the host activity: toasts and the loading
// indicator.
#include "host/HostActivity.h"
#include "settings/Settings.h"

void Settings::showToast(const std::string& text, bool flag) {
    host::HostActivity::fromCPPToast(text, flag);
}

void Settings::showLoading() {
    host::HostActivity::fromCPPShowLoading();
}

void Settings::hideLoading() {
    host::HostActivity::fromCPPHideLoading();
}
