#pragma once
// A heading of the store page: its group's name ("Title") and description ("Description").

#include "engine/Component.h"
#include "meta/ZelvoStore.h"

namespace Kestrov::Meta {

class ZelvoStoreGroup : public Engine::Component {
    KESTROV_COMPONENT(ZelvoStoreGroup)
public:
    ZelvoStore::Group group;

    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override { refresh_.Disconnect(); }

private:
    Engine::Connection refresh_;
};

}  // namespace Kestrov::Meta
