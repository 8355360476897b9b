#include "kit/ILiveContent.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "engine/UniqueNumber.h"
#include "engine/World.h"

namespace Kestrov::Kit {

namespace {
uint64_t NextLiveVersion() { return Engine::UniqueNumber::Next(); }
}  // namespace

// The world's live objects. Invariant: each list of `kinds` (once made) holds exactly the members of
// `all` of its kind, in the order of `all`; it holds because only AppendLive, EraseLive and ClearLive
// write `all`, and each writes every kind list with it. Every member of `all` knows (As) each kind of
// `tracked`, so the lists a member is on are read from its bits.
struct ILiveContent::LiveContents {
    std::vector<ILiveContent*> all;
    uint64_t version = NextLiveVersion();
    std::vector<std::unique_ptr<KindIndex>> kinds;  // By KindBit; null for a kind never asked for.
    uint64_t tracked = 0;                           // The bits below kKindBits with a list.
};

ILiveContent::LiveContents& ILiveContent::Live() { return Engine::World::Current().State<LiveContents>(); }

int ILiveContent::NextKindBit() {
    static std::atomic<int> next{0};
    return next++;
}

const std::vector<ILiveContent*>& ILiveContent::all() { return Live().all; }
uint64_t ILiveContent::version() { return Live().version; }

ILiveContent::KindIndex* ILiveContent::FindKindIndex(int kind) {
    const auto& kinds = Live().kinds;
    return kind < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(kind)].get() : nullptr;
}

ILiveContent::KindIndex* ILiveContent::KeepKindIndex(int kind, std::unique_ptr<KindIndex> index) {
    LiveContents& live = Live();
    auto& kinds = live.kinds;
    if (kind >= static_cast<int>(kinds.size())) kinds.resize(static_cast<size_t>(kind) + 1);
    kinds[static_cast<size_t>(kind)] = std::move(index);
    if (kind < kKindBits) live.tracked |= uint64_t{1} << kind;
    return kinds[static_cast<size_t>(kind)].get();
}

uint64_t ILiveContent::InheritKinds(uint64_t mask) {
    const uint64_t missing = mask & ~kindsKnown_;
    if (missing == 0) return 0;
    ILiveContent* source = KindSource();
    const uint64_t known = missing & source->kindsKnown_;
    kindsKnown_ |= known;
    kindsHeld_ |= source->kindsHeld_ & known;
    return missing & ~known;
}

template <class Visit>
void ILiveContent::ForKindLists(LiveContents& live, uint64_t bits, Visit visit) {
    for (; bits != 0; bits &= bits - 1) visit(*live.kinds[static_cast<size_t>(std::countr_zero(bits))]);
    for (size_t kind = kKindBits; kind < live.kinds.size(); ++kind)
        if (live.kinds[kind]) visit(*live.kinds[kind]);
}

void ILiveContent::AppendLive(ILiveContent* content) {
    LiveContents& live = Live();
    live.version = NextLiveVersion();
    live.all.push_back(content);
    // A copy takes its prototype's kinds; only the kinds it holds, or does not know yet, are asked.
    const uint64_t unknown = content->InheritKinds(live.tracked);
    ForKindLists(live, (content->kindsHeld_ & live.tracked) | unknown,
                 [content](KindIndex& index) { index.Added(content); });
}

void ILiveContent::EraseLive(ILiveContent* content) {
    LiveContents& live = Live();
    auto it = std::find(live.all.begin(), live.all.end(), content);
    if (it == live.all.end()) return;
    live.version = NextLiveVersion();
    live.all.erase(it);
    ForKindLists(live, content->kindsHeld_ & live.tracked,
                 [content](KindIndex& index) { index.Removed(content); });
}

void ILiveContent::ClearLive() {
    LiveContents& live = Live();
    live.version = NextLiveVersion();
    live.all.clear();
    for (auto& index : live.kinds)
        if (index) index->Cleared();
}

void ILiveContent::Add(ILiveContent* clone) {
    if (!clone || clone->live_) return;
    clone->Initialize();
    clone->live_ = true;
    AppendLive(clone);
}

void ILiveContent::Kill() {
    // The object lingers until the frame ends, so a blast and its own routine may both kill it in
    // one frame; only the first kill counts, or OnKill (and every goal listening) would run twice.
    if (killed_) return;
    killed_ = true;
    if (live_) {
        live_ = false;
        EraseLive(this);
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
    ClearLive();
}

void ILiveContent::OnBeforeDestroy() {
    // A live object destroyed without Kill (its parent went) leaves the list, so `all` never dangles.
    if (live_) {
        live_ = false;
        EraseLive(this);
    }
}

}  // namespace Kestrov::Kit
