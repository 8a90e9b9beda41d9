#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace engine {

// Intrusive reference count. A new object starts at zero; the first Ptr that takes it makes it one.
// Counting is atomic because worker threads may hold references briefly (texture loading).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { _count.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    int getReferenceCount() const { return _count.load(std::memory_order_relaxed); }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    std::atomic<int> _count{0};
};

// Owning smart pointer over a Ref-derived object.
template <typename T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* object) : _object(object) { _retain(); }
    Ptr(const Ptr& other) : _object(other._object) { _retain(); }
    Ptr(Ptr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <typename U>
    Ptr(const Ptr<U>& other) : _object(other.get()) {
        _retain();
    }
    ~Ptr() { _release(); }

    Ptr& operator=(Ptr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    void reset() { Ptr().swap(*this); }
    void swap(Ptr& other) noexcept { std::swap(_object, other._object); }

    friend bool operator==(const Ptr& a, const Ptr& b) { return a._object == b._object; }
    friend bool operator==(const Ptr& a, std::nullptr_t) { return a._object == nullptr; }

private:
    void _retain() {
        if (_object)
            _object->retain();
    }
    void _release() {
        if (_object)
            _object->release();
    }

    T* _object = nullptr;
};

// Two-phase creation, the way of the display classes and the game's scenes: constructs a T, runs
// its build step init(args...), and hands the object out only when the build succeeded, else
// null. A class whose constructor or build step is not public names TwoPhase a friend.
class TwoPhase {
public:
    template <typename T, typename... Args>
    static Ptr<T> create(Args&&... args) {
        Ptr<T> object(new T());
        return object->init(std::forward<Args>(args)...) ? object : nullptr;
    }
};

template <typename T, typename... Args>
Ptr<T> makeRef(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename U>
Ptr<T> dynamicPtrCast(const Ptr<U>& p) {
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine
