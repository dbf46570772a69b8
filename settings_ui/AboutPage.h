// The About page: the app's name, version and copyright above the credits and three links (the
// publisher's e-mail, social page and store page), laid out and framed.
#pragma once

#include "engine/ui/Widget.h"
#include "settings_ui/panel/SettingsView.h"

class AboutPage {
public:
    AboutPage() = delete;
    static constexpr char ID[] = "";

    // `linkTouched` handles the touches of the three links, tagged as AboutInfo::Link.
    static engine::Ptr<SettingsView> create(const engine::Widget::TouchCallback& linkTouched);
};
