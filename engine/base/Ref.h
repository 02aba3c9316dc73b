#pragma once
// Intrusive reference counting. A new object starts with one reference; create() factories hand
// it to the autorelease pool, which drops that reference at the end of the frame unless someone
// retained it. Parents retain their children and nodes retain their actions.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    // Objects alive right now; tests use it to prove that nothing leaks.
    static long liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned _referenceCount = 1;
};

class AutoreleasePool final {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { _objects.push_back(object); }
    // Drops the pool's reference of everything autoreleased since the last drain.
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> _objects;
};

// Holds one reference for as long as it lives.
template <typename T>
class RefPtr final {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() {
        if (_object) _object->release();
    }

    RefPtr& operator=(T* object) {
        if (object) object->retain();
        if (_object) _object->release();
        _object = object;
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other._object; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            if (_object) _object->release();
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    operator T*() const { return _object; }
    void reset() { *this = nullptr; }

private:
    T* _object = nullptr;
};

// Every create() ends here, so that a new object is always either handed to the autorelease pool or
// deleted. `object` is the new object itself (`new T(...)`); `init` is the member function that
// finishes it (`&T::init`, `&T::initWithFile`, ...) or a callable, called with the object first and
// then `args`. Success autoreleases the object; failure deletes it and gives nullptr.
template <typename T, typename Init, typename... Args>
T* createWith(T* object, Init&& init, Args&&... args) {
    if (std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

// An object that is complete once constructed is given alone.
template <typename T>
T* createWith(T* object) {
    return createWith(object, [](T*) { return true; });
}

}  // namespace engine
