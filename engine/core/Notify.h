// Calling a stored call-back: a copy is called, so that the owner may replace or clear
// the stored one from inside it.
#pragma once

#include <utility>

namespace engine {

template <typename Listener, typename... Args>
void notify(const Listener& listener, Args&&... args) {
    if (listener) {
        auto call = listener;
        call(std::forward<Args>(args)...);
    }
}

} // namespace engine
