#pragma once
// The base of every single-instance scene component: `T::main()` is the instance of the current
// World. It is set when the component awakes (the last one created wins) and reads null once that
// component has been destroyed.

#include "engine/Component.h"
#include "engine/World.h"

namespace Kestrov::Kit {

template <class T>
class ComponentAssistant : public Engine::Component {
public:
    static T* main() { return Slot().instance.get(); }

protected:
    void OnBeforeAwake() override { Slot().instance = static_cast<T*>(this); }

private:
    struct MainSlot {
        Engine::WeakRef<T> instance;
    };
    static MainSlot& Slot() { return Engine::World::Current().State<MainSlot>(); }
};

}  // namespace Kestrov::Kit
