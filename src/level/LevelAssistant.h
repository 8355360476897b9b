#pragma once
// The catalogue of all levels and level selection.
//
// Contents
//   designs        every level in order; level n is designs[n - 1]
//   LoadLevels     the start-up routine: preload every document of "Levels", sort, renumber, then
//                  resume an interrupted attempt or show "LaunchMenu"
//   SelectDesign   a new colour seed, the full design, then "LevelSelectedPopup", "NotEnoughLifes"
//                  or "MoreLevels"
//   TestLevel      starts a level at once (one-shot key "TestLevel")
//   RunAI          attaches an automatic player when the next level starts (one-shot key "TestLevelAI")
//   Hooks          what later subsystems supply: resuming, starting a session, lives, the AI player
//
// The session, the profile and the automatic players are built on this catalogue, so they reach it
// through the per-world hooks rather than being included here. Until they install theirs, a world
// has no resume record, every player has a life, starting a session only selects the design, and
// no automatic player suits any level.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"
#include "level/LevelDesign.h"

namespace Kestrov::Level {

class LevelAssistant : public Kit::ComponentAssistant<LevelAssistant> {
    KESTROV_COMPONENT(LevelAssistant)
public:
    // Resource folder of the level documents.
    static constexpr const char* kFolder = "Levels";
    // Seconds of real time between the frames that loading yields to the screen.
    static constexpr float kLoadingSlice = 0.2f;
    static constexpr const char* kTestLevelKey = "TestLevel";
    static constexpr const char* kTestLevelAIKey = "TestLevelAI";

    std::vector<std::shared_ptr<LevelDesign>> designs;
    // True once LoadLevels has put the designs in place.
    bool loaded = false;

    struct Hooks {
        // Resumes an interrupted attempt from the resume record; true when a session was started.
        std::function<bool()> resumeSession;
        // Starts a session for the design at once.
        std::function<void(std::shared_ptr<LevelDesign>)> startSession;
        // Whether the player has a life to play with.
        std::function<bool()> hasLife;
        // A message naming a prototype the design uses that this build cannot make, or "" (then
        // the level is played). Without it every name counts as known.
        std::function<std::string(const LevelDesign&)> findUnknownName;
        // Creates the automatic player that suits the current session and starts it; false when
        // none suits.
        std::function<bool()> startAIPlayer;
    };
    static Hooks& hooks();

    // The loading routine (run on creation). Documents that cannot be read are logged with their
    // file name and left out, so one bad document does not cost the player every other level.
    Engine::Routine LoadLevels();
    // Preloads, sorts and renumbers texts at once (the routine's work without the waits).
    void SetDocuments(std::vector<Engine::TextAsset> documents);

    // The design of level `number` (1-based), or null.
    std::shared_ptr<LevelDesign> GetDesign(int number) const;
    // Each design's number becomes its position + 1.
    void UpdateNumbers();

    static void SelectDesign(int number);
    static void TestLevel(int number);
    static void RunAI();

protected:
    void Awake() override;

private:
    // Replaces a preloaded design at `number` by its full form; null (logged) when it does not parse.
    std::shared_ptr<LevelDesign> LoadDesign(int number);
    bool PreloadInto(std::vector<std::shared_ptr<LevelDesign>>& list, Engine::TextAsset& document) const;
    void Finish(std::vector<std::shared_ptr<LevelDesign>> list);
};

}  // namespace Kestrov::Level
