#include "kit/ILiveContent.h"

#include <algorithm>
#include <atomic>

#include "engine/UniqueNumber.h"
#include "engine/World.h"

namespace Kestrov::Kit {

namespace {
uint64_t NextLiveVersion() { return Engine::UniqueNumber::Next(); }
struct LiveContents {
    std::vector<ILiveContent*> all;
    uint64_t version = NextLiveVersion();
};
LiveContents& Live() { return Engine::World::Current().State<LiveContents>(); }
}  // namespace

int ILiveContent::NextKindBit() {
    static std::atomic<int> next{0};
    return next++;
}

const std::vector<ILiveContent*>& ILiveContent::all() { return Live().all; }
uint64_t ILiveContent::version() { return Live().version; }
std::vector<ILiveContent*>& ILiveContent::mutableAll() {
    LiveContents& live = Live();
    live.version = NextLiveVersion();
    return live.all;
}

void ILiveContent::Add(ILiveContent* clone) {
    if (!clone || clone->live_) return;
    clone->Initialize();
    clone->live_ = true;
    mutableAll().push_back(clone);
}

void ILiveContent::Kill() {
    // The object lingers until the frame ends, so a blast and its own routine may both kill it in
    // one frame; only the first kill counts, or OnKill (and every goal listening) would run twice.
    if (killed_) return;
    killed_ = true;
    if (live_) {
        live_ = false;
        auto& list = mutableAll();
        if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
    }
    OnKill();
    if (gameObject()) Engine::GameObject::Destroy(gameObject());
}

void ILiveContent::KillEverything() {
    std::vector<Engine::WeakRef<ILiveContent>> copy(all().begin(), all().end());
    for (auto& ref : copy) {
        ILiveContent* content = ref.get();
        if (!content || !content->live_) continue;
        content->live_ = false;
        content->killed_ = true;
        content->OnKill();
        if (content->gameObject()) Engine::GameObject::Destroy(content->gameObject());
    }
    mutableAll().clear();
}

void ILiveContent::OnBeforeDestroy() {
    // A live object destroyed without Kill (its parent went) leaves the list, so `all` never dangles.
    if (live_) {
        live_ = false;
        std::erase(mutableAll(), this);
    }
}

}  // namespace Kestrov::Kit
