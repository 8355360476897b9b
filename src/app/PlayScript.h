#pragma once
// A scripted input run for `kestrov play --input-script FILE`: one command per line, '#' starts a
// comment. Positions are window pixels from the top-left.
//   wait N               let N frames pass
//   click X Y            press at (X, Y) now, release on the next frame
//   press X Y / move X Y / release X Y
//   wheel N              N wheel steps (up positive)
//   back                 the back key (escape)
//   key C                type the key C (one character, or enter, backspace, space; the editor's
//                        shortcuts and values), then a frame passes
//   screenshot NAME      save the next drawn frame as NAME (in the screenshot folder); the
//                        commands after it run from the following frame
//   expect-page NAME     stop with a failure unless the current page is NAME
//   report NAME          print "NAME VALUE" on the standard output, the value as the game reports
//                        it: moves (left), score, field (the board's place on screen: columns rows
//                        cell-pixels x y, the centre of the bottom-left cell), "none" without one;
//                        in `kestrov play` also page, question (the question panel's texts),
//                        coins, lives, board (see PlayScene::Report and PlaySession::Board), goals
//                        (each goal's class and running state, "CollectionGoal count=5")
//                        and map-level-N (level N's map button: x y kind), store-buy-ID (the store item's
//                        buy button: x y 1|0 for pressable or not), item-NAME (the profile's count),
//                        wheel (the spin wheel's draw: drawn item count pointer spinning),
//                        booster-NAME (booster prototype NAME's button on the panel shown: x y count
//                        chosen), booster-cancel (the running booster's Cancel: x y, or none), ad (the ad
//                        shown: creative type playing|closable|finished|rewarded, or none) and ad-state
//                        (its last word), ads-ready (the networks with a rewarded ad ready), flight,
//                        flying and bombs (a recipe's flying bomb, see PlaySession::Flights)
//   develop complete|fail|unlock|coins   a development panel command: complete or fail the running
//                        level, unlock every level ("Unlock all levels"), add 100 coins ("Add Coins")
//   wait-until NAME VALUE N  let frames pass until `report NAME` gives VALUE, at most N frames
//                        (a failure after that); e.g. `wait-until mode 1 600` waits for the player's turn
//   trace NAME           from now on print "NAME VALUE clock ..." whenever `report NAME` changes
//                        (checked once a frame), e.g. `trace mode` for the playing modes' times
//   clock real|fixed     from the next frame the game clock follows real time (as a player's run
//                        does) or steps a fixed 1/60 s per frame (the scripted default, replayable)
//   quit                 end the run (exit code 0 unless an expectation failed)

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"

namespace Kestrov::App {

class PlayScript {
public:
    // The step of the fixed clock scripted runs use, in seconds (one frame at 60 frames per second).
    static constexpr double kFixedFrameSeconds = 1.0 / 60.0;

    struct Command {
        enum class Kind {
            Wait,
            Click,
            Press,
            Move,
            Release,
            Wheel,
            Back,
            Key,
            Screenshot,
            ExpectPage,
            Report,
            Develop,
            WaitUntil,
            Trace,
            Clock,
            Quit
        };
        Kind kind = Kind::Wait;
        int frames = 0;
        Engine::Vector2 position;
        std::string name;
        std::string value;  // wait-until: the awaited value; clock: "real" or "fixed".
        int line = 0;
    };
    // What one frame's step asks of the loop.
    struct Step {
        std::vector<std::string> screenshots;
        bool quit = false;
        std::string failure;               // Non-empty: an expectation failed (the run ends with an error).
        std::vector<std::string> reports;  // "NAME VALUE" lines to print.
    };
    // Answers `report NAME` ("" for a name the game does not know).
    std::function<std::string(const std::string&)> query;
    // Runs `develop NAME`.
    std::function<void(const std::string&)> develop;

    static Engine::Result<PlayScript> Parse(const std::string& text, const std::string& fileName);
    // The largest script file read.
    static constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
    static Engine::Result<PlayScript> Load(const std::string& file);

    // Runs the commands due this frame, feeding input into the current world. `currentPage` names
    // the page on screen (for expectations).
    Step Advance(const std::string& currentPage);
    // A trailing `wait N` still lets its frames pass.
    bool finished() const {
        return next_ >= commands_.size() && !releasePending_ && untilFrames_ < 0 && waiting_ <= 0;
    }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
    size_t next_ = 0;
    int waiting_ = 0;
    bool releasePending_ = false;
    int untilFrames_ = -1;
    struct Traced {
        std::string name;
        std::string last;
    };
    std::vector<Traced> traced_;  // Frames a wait-until may still wait; -1 when none is waiting.
    Engine::Vector2 releaseAt_;
};

}  // namespace Kestrov::App
