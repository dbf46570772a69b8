// The one instance of a process-wide service, made on first use. Every instance made is
// remembered so that resetProcessState can drop them all, newest first, as the process
// would at exit: what an instance needed while it was being made is dropped after it.
#pragma once

#include <memory>

namespace engine {

namespace singletons {
// Remembers how to drop an instance that has just been made.
void made(void (*destroy)());
// Drops every instance made so far, newest first; the next use makes a new one.
void destroyAll();
} // namespace singletons

template <typename T> class Singleton {
public:
    // `make` returns a std::unique_ptr<T>; it runs in the caller, so a private
    // constructor may be used.
    template <typename Make> static T& get(Make make) {
        auto& slot = holder();
        if (!slot) {
            slot = make();
            singletons::made(&destroy);
        }
        return *slot;
    }
    static T* existing() { return holder().get(); }
    static void destroy() { holder().reset(); }

private:
    static std::unique_ptr<T>& holder() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

} // namespace engine
