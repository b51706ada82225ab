#pragma once
// Intrusive reference counting. A new object starts with one reference owned
// by whoever called `new`; `autorelease()` hands that reference to the current
// pool, which drops it when the pool is drained (once per frame).
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned _referenceCount = 1;
};

// A stack of pools; the bottom one belongs to the main loop and is drained
// every frame. Tests may push their own.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();

    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

    static AutoreleasePool* current();

private:
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

// Shared ownership for engine objects held by non-node code (caches, tests).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : _p(o._p) {
        if (_p) _p->retain();
    }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

// Retains the new value before releasing the old, so assigning an object to
// itself is safe.
template <typename T>
inline void setRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// The engine's two-phase construction, the one way engine and game objects
// are made: allocates a T, runs `init` on it (any callable taking the new
// object and returning whether it is ready) and hands it back autoreleased, or
// null when allocation or init fails. A class whose constructor is not public
// lets the helper reach it with ENGINE_CREATE_ACCESS.
template <typename T, typename Init>
T* createAutoreleased(Init&& init) {
    T* obj = new (std::nothrow) T();
    if (obj && init(obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// The same for a class whose constructor does all the setting up.
template <typename T>
T* createAutoreleased() {
    return createAutoreleased<T>([](T*) { return true; });
}

}  // namespace engine

// Inside a class: lets createAutoreleased call a constructor that is not public.
#define ENGINE_CREATE_ACCESS                   \
    template <typename Created, typename Init> \
    friend Created* ::engine::createAutoreleased(Init&&)

// Inside a class whose init() takes no arguments: `static T* create()` that
// allocates, runs init() and hands back an autoreleased object or nullptr.
//   class HomeLayer : public BaseLayer {
//   public:
//       ENGINE_CREATE_FUNC(HomeLayer);
#define ENGINE_CREATE_FUNC(T)                                                       \
    static T* create() {                                                            \
        return ::engine::createAutoreleased<T>([](T* obj) { return obj->init(); }); \
    }                                                                               \
    ENGINE_CREATE_ACCESS
