#pragma once
// Life tokens and weak references.
//
// Every scene object and component owns one `Life` block. Weak references share the block, so they
// can tell whether their target still exists after it has been destroyed. Worlds are confined to one
// thread, so the count is a plain integer.

#include <cassert>
#include <cstdint>
#include <utility>

#include "engine/BlockPool.h"

namespace Kestrov::Engine {

struct Life : PooledAllocation {
    int32_t references = 1;  // The owner holds one reference until it is destroyed.
    bool alive = true;
    int32_t routines = 0;  // Routines this owner has running, so stopping them costs nothing when none.

    void Retain() { ++references; }
    void Release() {
        assert(references > 0);
        if (--references == 0) delete this;
    }
};

// A counted handle on a Life block: the owner's side.
class LifeHandle {
public:
    LifeHandle() : life_(new Life) {}
    ~LifeHandle() {
        life_->alive = false;
        life_->Release();
    }
    LifeHandle(const LifeHandle&) = delete;
    LifeHandle& operator=(const LifeHandle&) = delete;

    Life* get() const { return life_; }
    // Marks the owner as gone while the owner's memory still exists (deferred destruction).
    void Expire() { life_->alive = false; }
    bool alive() const { return life_->alive; }

private:
    Life* life_;
};

// A reference that reads as null once its target is gone. T must expose `Life* life() const`.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { Reset(target); }
    WeakRef(const WeakRef& other) : target_(other.target_), life_(other.life_) {
        if (life_) life_->Retain();
    }
    WeakRef(WeakRef&& other) noexcept
        : target_(std::exchange(other.target_, nullptr)), life_(std::exchange(other.life_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    WeakRef(const WeakRef<U>& other) {
        Reset(other.get());
    }
    ~WeakRef() {
        if (life_) life_->Release();
    }
    WeakRef& operator=(const WeakRef& other) {
        if (this != &other) {
            WeakRef copy(other);
            swap(copy);
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept {
        WeakRef moved(std::move(other));
        swap(moved);
        return *this;
    }
    WeakRef& operator=(T* target) {
        Reset(target);
        return *this;
    }

    void Reset(T* target = nullptr) {
        if (life_) life_->Release();
        target_ = target;
        life_ = target ? target->life() : nullptr;
        if (life_) life_->Retain();
    }
    void swap(WeakRef& other) noexcept {
        std::swap(target_, other.target_);
        std::swap(life_, other.life_);
    }

    // The target, or null when it never was or is gone.
    T* get() const { return (life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const {
        assert(get());
        return get();
    }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const WeakRef& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* target_ = nullptr;
    Life* life_ = nullptr;
};

}  // namespace Kestrov::Engine
