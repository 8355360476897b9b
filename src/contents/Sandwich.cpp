/*
 * Turns the project-wide notice that a chip is about to be destroyed into a hit of the block's own
 * cell when the chip was matched close enough. The child pieces follow the layer number: setup,
 * layer changes and destruction all trim them through RemovePiecesFrom.
 */
#include "contents/Sandwich.h"

#include <string>

#include "field/IContentAnimator.h"
#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Contents {

void Sandwich::Initialize() {
    IBlock::Initialize();
    listener_.Set(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
}

void Sandwich::OnKill() {
    // The handler captures `this`, so it is disconnected before the block is torn down.
    listener_.Reset();
    IBlock::OnKill();
}

void Sandwich::OnPrepareToDestroy(Field::ISlotContent* content) {
    if (destroying() || content == this) return;
    Field::Slot* own = slot.get();
    Kit::int2 cell;
    if (!own || !BlockerHelper::IsMatchedChip(content, cell)) return;
    // Distance 0 is the block's own cell and 1 a cell beside it; anything further is ignored.
    if (cell.FourSideDistanceTo(own->position) >= 2) return;
    BlockerHelper::HitCell(own);
}

int Sandwich::PiecesLeft() const {
    int left = 0;
    for (int i = 0; i < pieces; ++i)
        if (gameObject()->FindChild("Layer" + std::to_string(i))) ++left;
    return left;
}

void Sandwich::RemovePiecesFrom(int layer) {
    // With 3 pieces and `layer` 1, "Layer2" and then "Layer1" go and "Layer0" stays. A negative
    // layer counts as 0, and pieces already gone are skipped, so repeating a call does no harm.
    for (int i = pieces - 1; i >= std::max(0, layer); --i) {
        Engine::GameObject* piece = gameObject()->FindChild("Layer" + std::to_string(i));
        if (!piece) continue;
        if (Engine::GameObject* effect = piece->FindChild("Effect")) {
            // The piece's crumbs outlive it: they are left in the scene where the piece was.
            effect->SetParent(gameObject()->parent(), true);
            if (auto* clips = effect->GetComponentInChildren<Field::IContentAnimator>(true))
                clips->Play("Play");
        }
        // Destruction waits for the end of the frame; renamed, the piece no longer counts at once.
        piece->SetName("RemovedLayer");
        Engine::GameObject::Destroy(piece);
    }
}

void Sandwich::OnChangeLayer(int layer) {
    PlaySound("LayerDown");
    PlayClip("LayerDown");
    RemovePiecesFrom(layer);
}

Engine::Routine Sandwich::Destroying() {
    OnChangeLayer(0);
    co_return;
}

void Sandwich::OnSetupByContentInfo(Field::Slot* target, const Level::SlotContent& info) {
    _layer = BlockerHelper::ReadLayer(info, pieces, pieces, target ? target->position : Kit::int2{});
    RemovePiecesFrom(_layer);
}

}  // namespace Kestrov::Contents
