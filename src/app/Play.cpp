#include "app/Play.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/PlayFastForward.h"
#include "app/PlayOnline.h"
#include "app/PlayBoosters.h"
#include "app/PlayScene.h"
#include "app/PlayScript.h"
#include "app/PlaySession.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "online/Online.h"
#include "level/LevelAssistant.h"
#include "ui/CPanel.h"

namespace Kestrov::App {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

void UsePlayerPreferences(Engine::World& world, const std::filesystem::path& file) {
    auto backend = Engine::SqlitePreferenceBackend::Open(file);
    if (!backend) {
        std::fprintf(stderr, "kestrov play: settings are not kept this run: %s\n", backend.error().c_str());
        return;
    }
    auto store = Engine::PreferenceStore::Open(std::move(backend).value());
    if (!store) {
        std::fprintf(stderr, "kestrov play: settings are not kept this run: %s\n", store.error().c_str());
        return;
    }
    world.SetPreferences(std::move(store).value());
}
}  // namespace

int RunPlay(const PlayOptions& options, std::unique_ptr<PlayFrontEnd> frontEnd) {
    if (!options.headless && !frontEnd) {
        std::fprintf(
            stderr,
            "kestrov play: this build has no window front end (configure with -DKESTROV_FRONTEND=ON, "
            "or use scripts/run.sh)\n");
        return 2;
    }
    if (!options.server.empty() && options.server != "none") {
        if (const std::string problem = PlayOnline::CheckServer(options.server); !problem.empty()) {
            std::fprintf(stderr, "kestrov play: --server %s\n", problem.c_str());
            return 2;
        }
    }
    if (!options.headless && !HasDisplay()) {
        std::fprintf(
            stderr,
            "kestrov play: no display to open a window on (DISPLAY is not set). Run it on a desktop, "
            "under xvfb-run, or with --headless.\n");
        return 2;
    }
    if (options.headless && options.inputScript.empty() && options.maxFrames <= 0) {
        std::fprintf(stderr,
                     "kestrov play --headless: there is no window, so nothing to show; give --input-script "
                     "or --frames to run the interface without drawing.\n");
        return 2;
    }

    std::optional<PlayScript> script;
    if (!options.inputScript.empty()) {
        auto loaded = PlayScript::Load(options.inputScript);
        if (!loaded) {
            std::fprintf(stderr, "kestrov play: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(loaded).value();
        script->develop = [](const std::string& name) { PlaySession::Develop(name); };
    }

    Engine::World world(options.seed ? options.seed : Engine::PlatformRandom::SeedFromOperatingSystem());
    Engine::WorldScope scope(world);
    const auto started = std::chrono::steady_clock::now();
    // The scene the script's reports read; built below.
    const PlayScene* built = nullptr;
    if (script) {
        // "clock": game seconds, wall seconds since the start and frames, to time the game's pace.
        script->query = [&world, &frontEnd, started, &built](const std::string& name) -> std::string {
            if (frontEnd)
                if (std::string value = frontEnd->Report(name); !value.empty()) return value;
            if (name.rfind("store-buy-", 0) == 0) return PlayScene::ReportStoreItem(name.substr(10));
            if (name == "wheel") return PlayScene::ReportWheel();
            if (name == "wheel-lights") return PlayScene::ReportWheelLights();
            if (name == "wheel-button") return PlayScene::ReportWheelButton();
            if (name == "wheel-spinning") {
                const std::string wheel = PlayScene::ReportWheel();
                return wheel == "none" ? "0" : wheel.substr(wheel.size() - 1);
            }
            if (name.rfind("item-", 0) == 0) return PlayScene::ReportItem(name.substr(5));
            if (std::string online = PlayOnline::Report(name); !online.empty()) return online;
            if (name.rfind("booster-", 0) == 0) return PlayBoosters::Report(name.substr(8));
            if (name.rfind("map-level-", 0) == 0)
                return PlayScene::ReportMapLevel(std::atoi(name.c_str() + 10));
            if (name != "clock") return built ? built->Report(name) : PlaySession::Report(name);
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            char text[96];
            std::snprintf(text, sizeof text, "game %.4f wall %.4f frame %lld", world.clock().time(), wall,
                          static_cast<long long>(world.clock().frameCount()));
            return text;
        };
    }
    world.log().SetEcho(Engine::Log::Echo::Warnings);
    {
        // Which content the game plays: a designer's working copy or the installed one.
        const Engine::Resources::Found content = Engine::Resources::FindDefaultRoot();
        world.resources().SetRoot(content.folder);
        const std::string line = "content: " + content.Describe();
        world.log().Message(line);
        std::fprintf(stderr, "kestrov play: %s\n", line.c_str());
    }
    // A scripted run keeps its settings in memory, so it neither reads nor changes the player's,
    // unless it is given a settings file of its own.
    if (!options.settings.empty()) {
        UsePlayerPreferences(world, options.settings);
    } else if (!script) {
        UsePlayerPreferences(world, Engine::SqlitePreferenceBackend::DefaultFile());
    }
    // Scripted runs step a fixed 1/60 s per frame so they replay the same; a player gets real time.
    if (script || options.headless) {
        world.clock().UseFixedStep(PlayScript::kFixedFrameSeconds);
    } else {
        world.clock().UseRealTime();
    }
    Engine::Screen::current().width = options.width;
    Engine::Screen::current().height = options.height;

    if (frontEnd && !options.headless) {
        if (auto opened = frontEnd->Open("Kestrov", options.width, options.height); !opened) {
            std::fprintf(stderr, "kestrov play: cannot open the window: %s\n", opened.error().c_str());
            return 2;
        }
    } else {
        frontEnd.reset();
    }

    auto scene = PlayScene::Build(world);
    if (!scene) {
        std::fprintf(stderr, "kestrov play: %s\n", scene.error().c_str());
        return 2;
    }
    built = &scene.value();
    {
        // The server: the flag's, kept as the setting for the runs after; else the setting's.
        auto& preferences = world.preferences();
        std::string server = options.server;
        if (server == "none") {
            preferences.SetString(Online::Online::serverSetting, "");
            server.clear();
        } else if (!server.empty()) {
            preferences.SetString(Online::Online::serverSetting, server);
        } else {
            server = preferences.GetString(Online::Online::serverSetting);
            if (const std::string problem = server.empty() ? "" : PlayOnline::CheckServer(server); !problem.empty()) {
                Engine::LogWarning("the setting " + std::string(Online::Online::serverSetting) + " is not used: " +
                                   problem);
                server.clear();
            }
        }
        if (!server.empty()) std::fprintf(stderr, "kestrov play: server %s\n", server.c_str());
        PlayOnline::Attach(scene->interface(), server, PlayOnline::DefaultAvatarFolder());
    }
    // The level editor's test keys: with "TestLevelAI" the level "TestLevel" starts is played by the
    // best automatic player (the catalogue starts it once its documents are read).
    if (world.preferences().HasKey(Level::LevelAssistant::kTestLevelAIKey))
        PlayScene::ArmAutomaticPlayer({"best", "refuse"});
    // A player's run shows its notifications on the desktop; scripted and headless runs only record
    // them (as they keep their settings in memory).
    if (!script && !options.headless) {
        if (auto desktop = PlayScene::UseDesktopNotifications(); !desktop)
            Engine::LogWarning("notifications stay inside the game: " + desktop.error());
    }
    if (!options.ai.empty() && options.level <= 0)
        std::fprintf(stderr, "kestrov play: --ai needs --level N (the level the automatic player plays)\n");

    Engine::DrawList drawList;
    // Texts are fitted to their boxes with the window's own font metrics (without fonts nothing is
    // drawn, and a rough estimate does).
    if (frontEnd) {
        drawList.measureText = [&frontEnd](std::string_view line, float lineHeight, bool bold) {
            const float width = frontEnd->MeasureText(line, lineHeight, bold);
            return width >= 0 ? width : static_cast<float>(line.size()) * lineHeight * 0.6f;
        };
    }
    int exitCode = 0;
    std::string lastPage;
    bool levelOpened = false;
    auto nextFrame = std::chrono::steady_clock::now();
    for (int frame = 0; options.maxFrames <= 0 || frame < options.maxFrames; ++frame) {
        if (frontEnd && !frontEnd->PumpEvents(world)) break;
        PlayScript::Step step;
        if (script) {
            step = script->Advance(scene->CurrentPage());
            for (const auto& report : step.reports) std::printf("%s\n", report.c_str());
            std::fflush(stdout);
            if (!step.failure.empty()) {
                std::fprintf(stderr, "kestrov play: input script %s: %s\n", options.inputScript.c_str(),
                             step.failure.c_str());
                exitCode = 1;
                break;
            }
        }
        world.Frame();
        // A tap after the goals were reached hurries the rest of the level: more frames before the
        // next drawn one.
        PlayFastForward::Run(world);
        // The level asked for on the command line opens once the catalogue has loaded.
        if (options.level > 0 && !levelOpened && scene->levelsLoaded() &&
            scene->CurrentPage() == "LaunchMenu" && UI::CPanel::uiAnimation() == 0) {
            levelOpened = true;
            if (options.level > scene->levelCount()) {
                std::fprintf(stderr, "kestrov play: --level %d: there is no such level (the game has %d)\n",
                             options.level, scene->levelCount());
                exitCode = 2;
                break;
            }
            scene->OpenLevel(options.level, {options.ai, options.offers});
        }
        if (const std::string page = scene->CurrentPage(); page != lastPage) {
            if (options.headless) std::printf("page %s\n", page.c_str());
            lastPage = page;
        }
        if (frontEnd) {
            drawList.Build(world, Engine::Screen::current().size());
            frontEnd->Render(drawList);
            for (auto& name : step.screenshots) {
                auto saved = frontEnd->SaveScreenshot(options.screenshots / name);
                if (!saved) {
                    std::fprintf(stderr, "kestrov play: %s\n", saved.error().c_str());
                    exitCode = 1;
                }
            }
            frontEnd->Present();
            frontEnd->PlaySounds(world);
        } else if (!step.screenshots.empty()) {
            std::fprintf(stderr, "kestrov play: no screenshot without a window (--headless)\n");
        }
        if (step.quit || scene->quitRequested()) break;
        if (script && script->finished()) break;
        // Pace to 60 frames per second (vsync usually does it already). Without a window there is no
        // picture to pace, so a headless run goes as fast as its frames allow.
        if (options.headless) continue;
        nextFrame += std::chrono::microseconds(static_cast<int64_t>(kFrameSeconds * 1e6));
        const auto now = std::chrono::steady_clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            nextFrame = now;
        }
    }
    if (auto flushed = world.preferences().Flush(); !flushed)
        std::fprintf(stderr, "kestrov play: settings not saved: %s\n", flushed.error().c_str());
    return exitCode;
}

}  // namespace Kestrov::App
