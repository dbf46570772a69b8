// Intrusive reference counting for engine objects and the smart pointer that holds them.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Keeps the count inside the object itself, so Ptrs made separately from the same plain pointer
// still share one count. An object starts at 0, is owned from its first Ptr on and deletes itself
// when the last one lets go. It must therefore be created with new, and a temporary Ptr to an
// object nobody holds yet destroys it. The count is a plain int, so threads must not change it at
// the same time.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) {
            delete this;
        }
    }
    int referenceCount() const { return refCount_; }

private:
    int refCount_ = 0;
};

template <typename T> class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : p_(p) { acquire(); }
    Ptr(const Ptr& o) : p_(o.p_) { acquire(); }
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U> Ptr(const Ptr<U>& o) : p_(o.get()) { acquire(); }
    ~Ptr() { drop(); }

    Ptr& operator=(const Ptr& o) {
        // The temporary takes the new reference before the old one is dropped, so self-assignment
        // keeps the object alive even when this is its sole owner.
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) {
        Ptr().swap(*this);
        return *this;
    }

    void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { *this = nullptr; }

    template <typename U> bool operator==(const Ptr<U>& o) const { return p_ == o.get(); }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    void acquire() {
        if (p_) {
            p_->retain();
        }
    }
    void drop() {
        if (p_) {
            p_->release();
        }
    }
    T* p_ = nullptr;
};

template <typename T, typename U> Ptr<T> ptrCast(const Ptr<U>& p) {
    // Yields an empty pointer when the object is not a T; otherwise the result is a further owner.
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

// Builds an object, runs its init with the given arguments and hands it to reference
// counting; a failed init yields an empty pointer.
template <typename T, typename... Args> Ptr<T> makeInitialized(Args&&... args) {
    // p holds the object before init runs, so a temporary Ptr that init makes to it does not bring
    // the count back to 0. On failure p deletes the object on return.
    Ptr<T> p(new T());
    if (!p->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return p;
}

} // namespace engine
