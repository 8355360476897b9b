/*
 * Runs the level editor from its first checks to its exit code. It makes sure there is some source
 * of input, loads the optional script and the level, sets up the world, content and catalogue, and
 * hands document and catalogue over to the scene. From then on one loop drives everything: window
 * events, the script's step, the scene's update, the world's frame, and drawing when a front end
 * is kept. Scripted and windowed runs share that loop and differ only in clock, drawing and
 * pacing.
 */
#include "editor/EditCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/PlayFrontEnd.h"
#include "app/PlayScript.h"
#include "app/PrototypeCatalogue.h"
#include "editor/EditorScene.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"

namespace Kestrov::Editor {

namespace {
constexpr int kNewSize = 7;
}

// Returns 2 when the editor cannot be set up, 1 when the level does not open or a scripted step or
// screenshot fails, and 0 otherwise.
int EditCommand::Run(std::unique_ptr<App::PlayFrontEnd> frontEnd) const {
    if (!headless && !frontEnd) {
        std::fprintf(
            stderr,
            "kestrov edit: this build has no window front end (configure with -DKESTROV_FRONTEND=ON)\n");
        return 2;
    }
    if (!headless) {
        // Either display variable is enough, and one that is set but empty counts as not set.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!(display && *display) && !(wayland && *wayland)) {
            std::fprintf(stderr,
                         "kestrov edit: no display to open a window on (DISPLAY is not set); run it on a "
                         "desktop or under xvfb-run\n");
            return 2;
        }
    }
    // Without a window only the script can end the frame loop, so a headless run with no script
    // would go on for ever.
    if (headless && inputScript.empty()) {
        std::fprintf(stderr, "kestrov edit --headless: give --input-script, there is no window to use\n");
        return 2;
    }
    std::optional<App::PlayScript> script;
    if (!inputScript.empty()) {
        auto loaded = App::PlayScript::Load(inputScript);
        if (!loaded) {
            std::fprintf(stderr, "kestrov edit: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(loaded).value();
    }

    // The document: opened, or new.
    LevelDocument document;
    if (!file.empty() && file != "NEW" && std::filesystem::exists(file)) {
        auto opened = LevelDocument::Open(file);
        if (!opened) {
            std::fprintf(stderr, "kestrov edit: %s\n", opened.error().c_str());
            return 1;
        }
        document = std::move(opened).value();
        if (!document.ReadsBackExactly())
            std::fprintf(
                stderr,
                "kestrov edit: %s is not in the form the game writes (spacing, order or an element it does "
                "not know); saving writes it in that form\n",
                file.c_str());
    } else {
        document = LevelDocument::New(kNewSize, kNewSize);
        if (!file.empty() && file != "NEW") document.file = file;
    }

    Engine::World world(seed);
    Engine::WorldScope scope(world);
    world.log().SetEcho(Engine::Log::Echo::Warnings);
    const Engine::Resources::Found content = Engine::Resources::FindDefaultRoot();
    world.resources().SetRoot(content.folder);
    std::fprintf(stderr, "kestrov edit: content: %s\n", content.Describe().c_str());
    auto catalogue = App::PrototypeCatalogue::LoadFile(content.folder / App::PrototypeCatalogue::kFileName);
    if (!catalogue) {
        std::fprintf(stderr, "kestrov edit: %s\n", catalogue.error().c_str());
        return 2;
    }
    // A scripted run advances by a fixed time per frame, so its course does not hang on how fast
    // the machine draws.
    if (script) {
        world.clock().UseFixedStep(App::PlayScript::kFixedFrameSeconds);
    } else {
        world.clock().UseRealTime();
    }
    Engine::Screen::current().width = width;
    Engine::Screen::current().height = height;
    if (frontEnd && !headless) {
        if (auto opened = frontEnd->Open("Kestrov level editor", width, height); !opened) {
            std::fprintf(stderr, "kestrov edit: cannot open the window: %s\n", opened.error().c_str());
            return 2;
        }
    } else {
        // From here on a non-null front end means an open window, so the loop tests the pointer
        // alone.
        frontEnd.reset();
    }

    EditorScene scene(world, std::make_unique<App::PrototypeCatalogue>(std::move(catalogue).value()),
                      std::move(document));
    scene.simulation().runs = runs;
    scene.simulation().seed = seed;
    scene.simulation().threads = threads;
    if (auto built = scene.Build(); !built) {
        std::fprintf(stderr, "kestrov edit: %s\n", built.error().c_str());
        return 2;
    }
    // The query refers to the scene, which is destroyed before the script, so the script may be
    // advanced only while the scene lives.
    if (script) script->query = [&scene](const std::string& name) { return scene.Report(name); };

    Engine::DrawList drawList;
    if (frontEnd) {
        drawList.measureText = [&frontEnd](std::string_view line, float lineHeight, bool bold) {
            const float measured = frontEnd->MeasureText(line, lineHeight, bold);
            // A negative measure means the front end has none; the width is then estimated per
            // byte, so 10 bytes at a line height of 20 give 120 pixels.
            return measured >= 0 ? measured : static_cast<float>(line.size()) * lineHeight * 0.6f;
        };
    }
    int exitCode = 0;
    auto nextFrame = std::chrono::steady_clock::now();
    while (true) {
        if (frontEnd && !frontEnd->PumpEvents(world)) break;
        App::PlayScript::Step step;
        if (script) {
            step = script->Advance("Editor");
            for (const auto& report : step.reports) std::printf("%s\n", report.c_str());
            // Flushed at once, so a program reading the output through a pipe gets the reports
            // before the run ends, and before a failure of the same step is told.
            std::fflush(stdout);
            if (!step.failure.empty()) {
                std::fprintf(stderr, "kestrov edit: input script %s: %s\n", inputScript.c_str(),
                             step.failure.c_str());
                exitCode = 1;
                break;
            }
        }
        scene.Update();
        world.Frame();
        if (frontEnd) {
            drawList.Build(world, Engine::Screen::current().size());
            frontEnd->Render(drawList);
            for (auto& name : step.screenshots)
                if (auto saved = frontEnd->SaveScreenshot(screenshots / name); !saved) {
                    std::fprintf(stderr, "kestrov edit: %s\n", saved.error().c_str());
                    // A failed screenshot marks the run as failed but does not stop it.
                    exitCode = 1;
                }
            frontEnd->Present();
        }
        // Tested after the drawing, so the screenshots of the script's last step are still taken.
        if (step.quit || (script && script->finished())) break;
        // A scripted run waiting for the simulator or a play gives them the processor.
        if (headless) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // The deadline moves on by a sixtieth of a second per frame, so small sleeping errors do
        // not add up.
        nextFrame += std::chrono::microseconds(16667);
        const auto now = std::chrono::steady_clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            // A late frame starts the schedule afresh: after a 50 ms frame the next deadline is
            // counted from now, where the old one would let several frames rush through without a
            // wait.
            nextFrame = now;
        }
    }
    scene.simulation().Stop();
    return exitCode;
}

}  // namespace Kestrov::Editor
