#pragma once
// Events with connections that undo themselves.
//
// `Event<Args...>::Connect` returns a `Connection`; `Disconnect()` on it removes the listener.
// `ScopedConnection` disconnects when it goes out of scope.
// Raising while listeners come and go: a listener connected during a raise is first called on the
// next raise; a listener disconnected during a raise is not called again, not even later in the same
// raise. Raising an event from inside one of its own listeners is allowed.
// A disconnected listener lets go of its handler (and what the handler holds) at once, or as soon as
// its call returns when it disconnects itself; the emptied entries are dropped before the list grows,
// so an event that is seldom raised does not pile up dead listeners.

#include <functional>
#include <memory>
#include <vector>

namespace Kestrov::Engine {

namespace detail {
struct ListenerBase {
    virtual ~ListenerBase() = default;
    // Marks the listener as gone and frees its handler unless the handler is running right now.
    void Disconnect() {
        connected = false;
        if (calls == 0) DropHandler();
    }
    virtual void DropHandler() = 0;

    bool connected = true;
    int calls = 0;  // Calls of the handler in progress (a raise from inside a listener nests).
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::ListenerBase> listener) : listener_(std::move(listener)) {}
    void Disconnect() {
        if (auto l = listener_.lock()) l->Disconnect();
        listener_.reset();
    }
    bool connected() const {
        auto l = listener_.lock();
        return l && l->connected;
    }

private:
    std::weak_ptr<detail::ListenerBase> listener_;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : connection_(std::move(o.connection_)) {
        o.connection_ = {};
    }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            connection_.Disconnect();
            connection_ = std::move(o.connection_);
            o.connection_ = {};
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.Disconnect(); }
    void Disconnect() { connection_.Disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    Connection connection_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Connection Connect(Handler handler) {
        // Drop disconnected entries before the list would grow, so they cost amortised nothing.
        if (raising_ == 0 && listeners_.size() == listeners_.capacity()) Compact();
        auto listener = std::make_shared<Listener>();
        listener->handler = std::move(handler);
        listeners_.push_back(listener);
        return Connection(listener);
    }
    // Same as Connect, for code that reads better with +=.
    Connection operator+=(Handler handler) { return Connect(std::move(handler)); }

    void Invoke(Args... args) {
        ++raising_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            // Copy the pointer: a listener may connect others and grow the vector.
            std::shared_ptr<Listener> listener = listeners_[i];
            if (!listener->connected) continue;
            ++listener->calls;
            listener->handler(args...);
            if (--listener->calls == 0 && !listener->connected) listener->DropHandler();
        }
        if (--raising_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    // Removes every listener (used when a level ends).
    void Clear() {
        for (auto& l : listeners_) l->Disconnect();
        if (raising_ == 0) listeners_.clear();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& l : listeners_) n += l->connected ? 1 : 0;
        return n;
    }
    bool empty() const { return ListenerCount() == 0; }

private:
    struct Listener : detail::ListenerBase {
        void DropHandler() override { handler = nullptr; }
        Handler handler;
    };
    void Compact() {
        std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) { return !l->connected; });
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
    int raising_ = 0;
};

}  // namespace Kestrov::Engine
