#pragma once
// A scoped event connection that a component can hold: copying the component (emitting a prototype)
// gives the copy no connection, so the copy never cuts the original's listener.

#include "engine/Event.h"

namespace Kestrov::UI {

struct OwnConnection {
    Engine::ScopedConnection connection;

    OwnConnection() = default;
    OwnConnection(const OwnConnection&) {}
    OwnConnection& operator=(const OwnConnection&) { return *this; }
    OwnConnection& operator=(Engine::Connection c) {
        connection = Engine::ScopedConnection(std::move(c));
        return *this;
    }
    void Disconnect() { connection.Disconnect(); }
};

}  // namespace Kestrov::UI
