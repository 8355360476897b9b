/*
 * Turns a text of input commands into a list and plays that list against the current world a frame
 * at a time. Parse checks the text before anything runs, so a script loads whole or not at all,
 * and Load adds the file reading. Advance is meant to be called once a frame: it keeps its place
 * in next_ and runs commands until one of them ends the frame. Input goes straight to the screen
 * and the world, while pictures, printed lines, quitting and failures go back to the caller in a
 * Step. The caller supplies query and develop; without query, a report fails and an awaited value
 * is not found.
 */
#include "app/PlayScript.h"

#include <sstream>

#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"

namespace Kestrov::App {

using Command = PlayScript::Command;

// Stops at the first bad line with a message such as "run.txt:3: wait needs a frame count". An
// empty text is no error: it gives a script without commands, which is finished from the start.
Engine::Result<PlayScript> PlayScript::Parse(const std::string& text, const std::string& fileName) {
    PlayScript script;
    // A byte-order mark some editors put first is not part of the first command.
    const bool marked = text.starts_with("\xEF\xBB\xBF");
    std::istringstream lines(marked ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a message matches the one an editor
        // shows.
        ++number;
        // The comment is cut before any word is read, so '#' cannot be an argument: "key #"
        // arrives as a bare "key" and is refused.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        Command command;
        command.line = number;
        auto fail = [&](const std::string& what) {
            return Engine::Error{fileName + ":" + std::to_string(number) + ": " + what};
        };
        auto readPoint = [&]() -> bool {
            float x = 0, y = 0;
            if (!(words >> x >> y)) return false;
            command.position = {x, y};
            return true;
        };
        if (verb == "wait") {
            command.kind = Command::Kind::Wait;
            // Zero is allowed and lets no frame pass; a negative count is refused.
            if (!(words >> command.frames) || command.frames < 0) return fail("wait needs a frame count");
        } else if (verb == "click" || verb == "press" || verb == "move" || verb == "release") {
            command.kind = verb == "click"   ? Command::Kind::Click
                           : verb == "press" ? Command::Kind::Press
                           : verb == "move"  ? Command::Kind::Move
                                             : Command::Kind::Release;
            if (!readPoint()) return fail(verb + " needs X Y in pixels");
        } else if (verb == "wheel") {
            command.kind = Command::Kind::Wheel;
            // The steps share the frames field with the waits, but may be negative to turn the
            // wheel down.
            if (!(words >> command.frames)) return fail("wheel needs a step count");
        } else if (verb == "back") {
            command.kind = Command::Kind::Back;
        } else if (verb == "key") {
            command.kind = Command::Kind::Key;
            const char* needs =
                "key needs one character (a letter, a digit, a sign) or enter, backspace, space";
            if (!(words >> command.name)) return fail(needs);
            // The keys without a character of their own, by name.
            if (command.name == "enter") command.name = "\n";
            if (command.name == "backspace") command.name = "\b";
            if (command.name == "space") command.name = " ";
            // The length is in bytes and is tested after the named keys became one character, so
            // "key tab" is refused, and so is an accented letter that takes two bytes in UTF-8.
            if (command.name.size() != 1) return fail(needs);
        } else if (verb == "screenshot" || verb == "expect-page") {
            command.kind = verb == "screenshot" ? Command::Kind::Screenshot : Command::Kind::ExpectPage;
            if (!(words >> command.name)) return fail(verb + " needs a name");
            // Screenshot names stay inside the screenshot folder.
            if (command.kind == Command::Kind::Screenshot &&
                (command.name.find('/') != std::string::npos || command.name.find("..") != std::string::npos))
                return fail("screenshot names are plain file names");
        } else if (verb == "report") {
            command.kind = Command::Kind::Report;
            if (!(words >> command.name)) return fail("report needs a name");
        } else if (verb == "develop") {
            command.kind = Command::Kind::Develop;
            // Checked at load because the game's handler ignores names it does not know; a
            // misspelt one would otherwise pass without a sign.
            if (!(words >> command.name) || (command.name != "complete" && command.name != "fail" &&
                                             command.name != "unlock" && command.name != "coins"))
                return fail("develop needs complete, fail, unlock or coins");
        } else if (verb == "wait-until") {
            command.kind = Command::Kind::WaitUntil;
            // "wait-until mode 1 600" gives the name "mode", the value "1" and 600 frames, ten
            // seconds on the fixed clock. The value is a single word, since reading stops at a
            // space.
            if (!(words >> command.name >> command.value >> command.frames) || command.frames < 0)
                return fail("wait-until needs NAME VALUE and a frame count");
        } else if (verb == "trace") {
            command.kind = Command::Kind::Trace;
            if (!(words >> command.name)) return fail("trace needs a name");
        } else if (verb == "clock") {
            command.kind = Command::Kind::Clock;
            if (!(words >> command.value) || (command.value != "real" && command.value != "fixed"))
                return fail("clock needs real or fixed");
        } else if (verb == "quit") {
            command.kind = Command::Kind::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        // Leftover words also reveal half-read numbers: "wait 2.5" reads 2 and is then refused for
        // the ".5" that remains.
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\" after " + verb);
        script.commands_.push_back(command);
    }
    return script;
}

// The file name goes on to Parse as well, so messages about single lines name the file.
Engine::Result<PlayScript> PlayScript::Load(const std::string& file) {
    auto text = Engine::Resources::ReadFileChecked(file, kMaxScriptBytes);
    if (!text) return Engine::Error{"Cannot read the input script " + text.error()};
    return Parse(text.value(), file);
}

// The order within a frame is fixed: the release owed by a click, the traces, a wait in progress,
// and then new commands. Waits are counted in calls, so calling this twice in a frame would halve
// them.
PlayScript::Step PlayScript::Advance(const std::string& currentPage) {
    Step step;
    Engine::World& world = Engine::World::Current();
    // Comes before the waits so that a click holds the pointer down for one frame whatever command
    // follows it.
    if (releasePending_) {
        Engine::Screen::PointerUp(releaseAt_);
        releasePending_ = false;
    }
    // Placed ahead of the early returns below, so a change in the middle of a long wait is still
    // reported on the frame it is seen.
    if (query)
        for (auto& traced : traced_) {
            std::string value = query(traced.name);
            if (value == traced.last) continue;
            traced.last = std::move(value);
            step.reports.push_back(traced.name + " " + traced.last + " " + query("clock"));
        }
    if (waiting_ > 0) {
        --waiting_;
        return step;
    }
    if (untilFrames_ >= 0) {
        // The wait-until in progress: its command is the one before next_.
        const Command& command = commands_[next_ - 1];
        // The value is tested before the count, so one that arrives on the last permitted frame
        // still passes.
        if (!query || query(command.name) != command.value) {
            // With N = 3 the command stored 2. The next calls find 2, 1 and then 0, and the third
            // of them fails if the value is still wrong.
            if (untilFrames_-- == 0) {
                untilFrames_ = -1;
                step.failure = "line " + std::to_string(command.line) + ": \"" + command.name +
                               "\" did not become \"" + command.value + "\" within " +
                               std::to_string(command.frames) + " frames (it is \"" +
                               (query ? query(command.name) : std::string()) + "\")";
            }
            return step;
        }
        // The wait is over and control falls through, so the following command runs in this same
        // frame.
        untilFrames_ = -1;
    }
    // next_ moves on before the command runs. That is why a wait-until in progress finds its own
    // command at next_ - 1, and why a failed command is not tried again.
    while (next_ < commands_.size()) {
        const Command& command = commands_[next_++];
        switch (command.kind) {
            case Command::Kind::Wait:
                // This frame is the first of the N. "wait 3" stores 2, the next two calls use
                // those up, and the fourth call goes on. "wait 0" stores -1, which counts as not
                // waiting.
                waiting_ = command.frames - 1;
                if (command.frames > 0) return step;
                break;
            case Command::Kind::Click:
                Engine::Screen::PointerDown(command.position);
                releasePending_ = true;
                releaseAt_ = command.position;
                return step;  // The release comes with the next frame.
            // Does not end the frame: a press, move and release on successive lines all happen in
            // one frame unless a wait stands between them.
            case Command::Kind::Press:
                Engine::Screen::PointerDown(command.position);
                break;
            case Command::Kind::Move:
                Engine::Screen::PointerMove(command.position);
                break;
            case Command::Kind::Release:
                Engine::Screen::PointerUp(command.position);
                break;
            case Command::Kind::Wheel:
                // Added rather than assigned, so several wheel commands in one frame sum up: 3 and
                // then -1 add 2.
                Engine::Screen::current().wheelSteps += static_cast<float>(command.frames);
                break;
            case Command::Kind::Back:
                world.input().PressBack();
                break;
            case Command::Kind::Key:
                world.input().PressKey(command.name[0]);
                return step;  // One key a frame, as typed.
            case Command::Kind::Screenshot:
                // The frame drawn next is saved; later commands wait for the frame after it.
                step.screenshots.push_back(command.name);
                return step;
            case Command::Kind::ExpectPage:
                // Compares with the page name passed in for this frame, so a page change caused by
                // a "back" on the line before needs a wait first.
                if (currentPage != command.name) {
                    step.failure = "line " + std::to_string(command.line) + ": expected the page \"" +
                                   command.name + "\", the screen shows \"" + currentPage + "\"";
                    return step;
                }
                break;
            case Command::Kind::Report: {
                std::string value = query ? query(command.name) : "";
                // Empty means the name is unknown or there is no query. "none" is an ordinary
                // answer and is printed.
                if (value.empty()) {
                    step.failure = "line " + std::to_string(command.line) + ": nothing to report as \"" +
                                   command.name + "\"";
                    return step;
                }
                step.reports.push_back(command.name + " " + value);
                break;
            }
            case Command::Kind::Develop:
                if (develop) develop(command.name);
                break;
            case Command::Kind::WaitUntil:
                // A value that is already right costs no frame. Otherwise N = 0 gives -1 here and
                // fails at once.
                if (query && query(command.name) == command.value) break;
                untilFrames_ = command.frames - 1;
                if (untilFrames_ < 0) {
                    step.failure = "line " + std::to_string(command.line) + ": \"" + command.name +
                                   "\" is \"" + (query ? query(command.name) : std::string()) + "\", not \"" +
                                   command.value + "\"";
                    untilFrames_ = -1;
                }
                return step;
            case Command::Kind::Trace:
                // The starting value is kept and printed once, so later lines appear when it
                // changes. Unlike report, an unknown name is no failure and leaves an empty value.
                traced_.push_back({command.name, query ? query(command.name) : ""});
                step.reports.push_back(command.name + " " + traced_.back().last + " " +
                                       (query ? query("clock") : ""));
                break;
            case Command::Kind::Clock:
                if (command.value == "real") {
                    world.clock().UseRealTime();
                } else {
                    world.clock().UseFixedStep(kFixedFrameSeconds);
                }
                break;
            case Command::Kind::Quit:
                step.quit = true;
                return step;
        }
    }
    return step;
}

}  // namespace Kestrov::App
