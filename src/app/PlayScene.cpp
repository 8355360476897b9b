#include "app/PlayScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/PlayAutomaticPlayer.h"
#include "app/PlayBoosters.h"
#include "app/PlayGoalCounters.h"
#include "app/PlayQuestionPanel.h"
#include "app/PlaySession.h"
#include "app/SimQuestionAnswerer.h"
#include "app/Version.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "kit/ObjectTag.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "meta/DesktopNotificationSink.h"
#include "ads/Advertising.h"
#include "analytics/JsonLinesAnalytics.h"
#include "analytics/ServerAnalytics.h"
#include "analytics/ZelvoAnalytics.h"
#include "ads/HouseAdClient.h"
#include "app/PlayAdPage.h"
#include "kit/JSONUtility.h"
#include "meta/LevelMapAssistant.h"
#include "meta/LevelMapDisplayer.h"
#include "meta/MapLocation.h"
#include "meta/NotificationScheduler.h"
#include "meta/Notifications.h"
#include "meta/PigInAPokeRewarder.h"
#include "meta/Question.h"
#include "meta/RecordingNotificationSink.h"
#include "meta/ServiceAssistant.h"
#include "meta/SpinWheel.h"
#include "meta/SpinWheelAssistant.h"
#include "meta/SpinWheelDot.h"
#include "meta/ZelvoStore.h"
#include "meta/ZelvoStoreItem.h"
#include "profile/CurrentUser.h"
#include "profile/DailySpinTask.h"
#include "profile/ItemCounter.h"
#include "profile/ItemID.h"
#include "profile/ItemMask.h"
#include "profile/LifeSystemTask.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileServices.h"
#include "profile/RewardedSpinTask.h"
#include "profile/TrueTime.h"
#include "rules/LevelRule.h"
#include "session/LevelDesignNames.h"
#include "ui/AudioAssistant.h"
#include "ui/Button.h"
#include "ui/CPanel.h"
#include "ui/LanguageSelector.h"
#include "ui/LocalizationAssistant.h"
#include "ui/Reference.h"
#include "ui/UIActions.h"
#include "ui/UIAssistant.h"
#include "ui/UISceneReader.h"
#include "ui/UISources.h"

namespace Kestrov::App {

namespace {
struct PlayState {
    bool quit = false;
    Engine::WeakRef<Engine::GameObject> interface;
};
PlayState& State() { return Engine::World::Current().State<PlayState>(); }

UI::UIAssistant* Pages() { return UI::UIAssistant::main(); }

// A span of trusted time in seconds (negative when the moment has passed).
double Seconds(Profile::TimeSpan span) { return std::chrono::duration<double>(span).count(); }

UI::UISources::DesignView View(const Level::LevelDesign& design) {
    UI::UISources::DesignView v;
    v.number = design.number;
    v.firstStarScore = design.firstStarScore;
    v.secondStarScore = design.secondStarScore;
    v.thirdStarScore = design.thirdStarScore;
    return v;
}

int SelectedNumber() {
    const auto& selected = Level::LevelDesign::selected();
    return selected ? selected->number : 0;
}

// The lives display beside the count: the object tagged "LivesFull" shows while lives are at their
// maximum, the one tagged "LivesRefilling" (the time to the next life) while they are below it.
// The masks sit on the parent, so they keep listening while their object is hidden.
void AttachLivesMasks(Engine::GameObject* interface) {
    using Profile::ComparisonOperator;
    for (Kit::ObjectTag* tag : interface->GetComponentsInChildren<Kit::ObjectTag>(true)) {
        const bool full = tag->tag == "LivesFull";
        if (!full && tag->tag != "LivesRefilling") continue;
        Engine::GameObject* object = tag->gameObject();
        Engine::GameObject* holder = object->parent() ? object->parent() : object;
        auto* mask = holder->AddComponent<Profile::ItemMask>();
        mask->A.source = Profile::ComparisonSource::Item;
        mask->A.compareItemID = Profile::LifeSystemTask::lifeID;
        mask->B.source = Profile::ComparisonSource::Item;
        mask->B.compareItemID = Profile::LifeSystemTask::slotID;
        mask->mustBe = full ? ComparisonOperator::EqualGreater : ComparisonOperator::Less;
        mask->targets.emplace_back(object);
    }
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A level whose rule, or any other prototype it names, this build cannot make cannot start: the
// player is told so through the question dialog and taken back to the level list. True when the level
// can be played.
bool PlayableOrTell(const Level::LevelDesign& design) {
    const bool ruleKnown = !design.type.empty() && Kit::Content::GetPrototype<Rules::LevelRule>(design.type);
    const std::string unknown = ruleKnown ? Session::LevelDesignNames::FindUnknown(design) : std::string();
    if (ruleKnown && unknown.empty()) return true;
    Engine::LogError("Level " + std::to_string(design.number) + " cannot be played: " +
                     (ruleKnown ? unknown : "its rule \"" + design.type + "\" is not built into this game"));
    // "\n" in a phrase breaks the line.
    auto text = [&design](const std::string& key) {
        std::string phrase = ReplaceAll(UI::LocalizationAssistant::Text(key), "\\n", "\n");
        return ReplaceAll(ReplaceAll(phrase, "{level}", std::to_string(design.number)), "{rule}",
                          design.type);
    };
    const std::string message =
        ruleKnown ? ReplaceAll(text("unplayable/unknown"), "{problem}", unknown) : text("unplayable/message");
    PlayQuestionPanel::Inform(State().interface.get(), text("unplayable/title"), message, text("common/ok"), [] {
        if (auto* pages = Pages()) pages->ShowPage("LevelList");
    });
    return false;
}

// The level map on the "LevelList" page: its catalogue reads the location and button prototypes of
// the page's data, its view scrolls the page's "Map". The profile's map refresh rebuilds it.
void AttachLevelMap(Engine::GameObject* interface) {
    Engine::GameObject* page = interface->FindChild("LevelList");
    Engine::GameObject* map = page ? page->FindChild("Map") : nullptr;
    if (!map) return;
    auto* assistant = interface->AddComponent<Meta::LevelMapAssistant>();
    if (Engine::GameObject* locations = page->FindChild("Locations"))
        for (Engine::GameObject* location : locations->children())
            assistant->locationPrototypes.emplace_back(location);
    assistant->buttonPrototypes = page->FindChild("Buttons");
    auto* view = map->AddComponent<Meta::LevelMapDisplayer>();
    // The map's ends stop at the header's and the footer's edges.
    auto barHeight = [page](const char* name) {
        Engine::GameObject* bar = page->FindChild(name);
        auto* sprite = bar ? bar->GetComponent<Engine::Sprite>() : nullptr;
        return sprite ? sprite->size.y : 0.0f;
    };
    view->bottomInset = barHeight("Footer");
    view->topInset = barHeight("Header");
    Profile::ProfileServices::Current().refreshLevelMap = [] { Meta::LevelMapDisplayer::RefreshAll(); };
}

// The store page's rows from the catalogue (content/store): a catalogue that does not read is an
// error naming the entry, and the page stays empty.
Engine::Result<void> AttachStore(Engine::World& world, Engine::GameObject* interface) {
    Engine::GameObject* page = interface->FindChild("Store");
    if (!page) return {};
    auto text = world.resources().LoadText(Meta::ZelvoStore::catalogueResource);
    if (!text)
        return Engine::Error{std::string("the store's catalogue \"") + Meta::ZelvoStore::catalogueResource +
                             "\" is missing under " + world.resources().root().string()};
    auto catalogue = Meta::ZelvoStore::ParseCatalogue(*text, Meta::ZelvoStore::catalogueResource);
    if (!catalogue) return Engine::Error{catalogue.error()};
    auto* store = interface->AddComponent<Meta::ZelvoStore>();
    store->SetCatalogue(std::move(catalogue).value());
    store->container = page->FindChild("Items");
    store->prototypes = page->FindChild("Prototypes");
    store->storeItemContent = "StoreItem";
    store->storeGroupContent = "StoreGroup";
    return {};
}

// The spin wheel's reward table and its page.
Engine::Result<void> AttachSpinWheel(Engine::World& world, Engine::GameObject* interface) {
    Engine::GameObject* page = interface->FindChild("SpinWheel");
    if (!page) return {};
    auto text = world.resources().LoadText(Meta::SpinWheelAssistant::rewardsResource);
    if (!text)
        return Engine::Error{std::string("the spin wheel's rewards \"") +
                             Meta::SpinWheelAssistant::rewardsResource + "\" are missing under " +
                             world.resources().root().string()};
    auto rewards = Meta::SpinWheelAssistant::ParseRewards(*text, Meta::SpinWheelAssistant::rewardsResource);
    if (!rewards) return Engine::Error{rewards.error()};
    interface->AddComponent<Meta::SpinWheelAssistant>()->rewards = std::move(rewards).value();
    if (Engine::GameObject* surprisePage = interface->FindChild(Meta::PigInAPokeRewarder::pageName)) {
        auto table = world.resources().LoadText(Meta::PigInAPokeRewarder::rewardsResource);
        if (!table)
            return Engine::Error{std::string("the surprise prizes \"") +
                                 Meta::PigInAPokeRewarder::rewardsResource + "\" are missing"};
        auto prizes =
            Meta::SpinWheelAssistant::ParseRewards(*table, Meta::PigInAPokeRewarder::rewardsResource);
        if (!prizes) return Engine::Error{prizes.error()};
        auto* rewarder = interface->AddComponent<Meta::PigInAPokeRewarder>();
        rewarder->rewards = std::move(prizes).value();
        rewarder->page = surprisePage;
    }
    auto* wheel = page->AddComponent<Meta::SpinWheel>();
    wheel->wheel = page->FindChild("Wheel");
    wheel->spinButton = page->FindChild("Spin");
    wheel->notEnoughSpins = page->FindChild("NotEnough");
    wheel->rewardedSpinButton = page->FindChild("AdSpin");
    if (Engine::GameObject* prototypes = page->FindChild("Prototypes"))
        wheel->segmentPrototype = prototypes->FindChild("Segment");
    // Sixteen lights on the rim (its ring is 3.53 units from the centre).
    if (Engine::GameObject* lights = page->FindChild("Lights"))
        if (Engine::GameObject* dot = lights->FindChild("Dot")) {
            auto lamp = std::make_unique<Meta::SpinWheelDot>();
            lamp->count = 16;
            lamp->radius = 3.53f;
            lamp->unlitSprite = "WheelLightOff";
            lamp->litSprite = "WheelLightOn";
            dot->AddComponent(std::move(lamp));
        }
    return {};
}

// The ad dispatcher over the networks of content/ads/Networks.json. Their ads come from the house ad
// routes of the server named by KESTROV_AD_SERVER (`kestrov play --ad-server URL`); without one no
// network has an ad, and the buttons paid with an ad stay unavailable.
Engine::Result<void> AttachAds(Engine::World& world, Engine::GameObject* game, Engine::GameObject* interface) {
    auto text = world.resources().LoadText(Ads::Advertising::networksResource);
    if (!text)
        return Engine::Error{std::string("the ad networks \"") + Ads::Advertising::networksResource +
                             "\" are missing under " + world.resources().root().string()};
    auto rows = Ads::Advertising::ReadParameters(*text);
    if (!rows) return Engine::Error{std::string(Ads::Advertising::networksResource) + ": " + rows.error()};
    auto* ads = game->AddComponent<Ads::Advertising>();
    ads->parameters = std::move(rows).value();
    if (const char* server = std::getenv(Ads::Advertising::serverVariable); server && *server) {
        auto client = Ads::HouseAdClient::Create(server);
        ads->client = client;
        PlayAdPage::Attach(interface, client);
    }
    return {};
}

// The analytics dispatcher over the services of content/analytics/Services.json, before anything that
// raises events wakes. KESTROV_ANALYTICS_LOG names the JSON Lines file, KESTROV_ANALYTICS_SERVER the
// server of the ingest route and KESTROV_ANALYTICS_QUEUE the queue's file (by default beside the
// player's data); without them the services keep nothing. A test's own recorder is left in place.
Engine::Result<void> AttachAnalytics(Engine::World& world) {
    if (Profile::ProfileServices::Current().analytics) return {};
    auto text = world.resources().LoadText(Analytics::ZelvoAnalytics::servicesResource);
    if (!text)
        return Engine::Error{std::string("the analytics services \"") + Analytics::ZelvoAnalytics::servicesResource +
                             "\" are missing under " + world.resources().root().string()};
    auto rows = Analytics::ZelvoAnalytics::ReadParameters(*text);
    if (!rows) return Engine::Error{std::string(Analytics::ZelvoAnalytics::servicesResource) + ": " + rows.error()};
    auto setting = [](const char* variable) {
        const char* value = std::getenv(variable);
        return std::string(value ? value : "");
    };
    const std::string log = setting("KESTROV_ANALYTICS_LOG"), server = setting("KESTROV_ANALYTICS_SERVER");
    std::string queue = setting("KESTROV_ANALYTICS_QUEUE");
    if (queue.empty() && !server.empty()) {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        const std::filesystem::path folder = data && *data ? std::filesystem::path(data)
                                             : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                             : std::filesystem::path(".");
        queue = (folder / "kestrov" / "analytics-queue.sqlite").string();
    }
    for (auto& row : rows.value()) {
        Kit::JSONValue json = Kit::JSONUtility::Deserialize(row.json);
        if (row.typeName == Analytics::JsonLinesAnalytics::kFullName && !log.empty()) json.MutableMap().Set("path", log);
        if (row.typeName == Analytics::ServerAnalytics::kFullName && !server.empty()) {
            json.MutableMap().Set("server", server);
            json.MutableMap().Set("queue", queue);
        }
        row.json = Kit::JSONUtility::Serialize(json);
    }
    auto* object = Engine::GameObject::Create("Analytics");
    object->SetActive(false);
    auto* analytics = object->AddComponent<Analytics::ZelvoAnalytics>();
    analytics->parameters = std::move(rows).value();
    analytics->version = VersionText();
    object->SetActive(true);
    return {};
}

void RegisterActions(Engine::GameObject* interface) {
    UI::UIActions::Register("page", [](const std::string& name) {
        if (auto* pages = Pages()) pages->ShowPage(name);
    });
    UI::UIActions::Register("back", [](const std::string&) {
        if (auto* pages = Pages()) pages->ShowPreviousPage();
    });
    UI::UIActions::Register("level", [](const std::string& number) {
        Level::LevelAssistant::SelectDesign(std::atoi(number.c_str()));
        UI::UISources::current().onRefresh.Invoke();
    });
    UI::UIActions::Register("next", [](const std::string&) {
        UI::UIActions::Run("level:" + std::to_string(SelectedNumber() + 1));
    });
    UI::UIActions::Register("restart", [](const std::string&) {
        UI::UIActions::Run("level:" + std::to_string(SelectedNumber()));
    });
    UI::UIActions::Register("play", [](const std::string&) {
        if (UI::CPanel::uiAnimation() > 0) return;
        // The session starts the selected level (and shows its pages); until a session exists the
        // catalogue's stand-in only selects the design, and the field page's frame shows.
        auto& hooks = Level::LevelAssistant::hooks();
        auto* pages = Pages();
        const std::string before = pages ? pages->GetCurrentPage() ? pages->GetCurrentPage()->name : "" : "";
        if (auto selected = Level::LevelDesign::selected(); selected && !PlayableOrTell(*selected)) return;
        if (hooks.startSession && Level::LevelDesign::selected())
            hooks.startSession(Level::LevelDesign::selected());
        if (pages && pages->GetCurrentPage() && pages->GetCurrentPage()->name == before)
            pages->ShowPage("Field");
    });
    // The surprise prize, paid by watching a rewarded ad.
    UI::UIActions::Register("surprise", [](const std::string&) {
        auto& ads = Profile::ProfileServices::Current().rewardedAds;
        if (!ads || ads->CountOfReadyRewardedAds() <= 0) return;
        ads->ShowRewardedAd([] {
            if (auto* rewarder = Meta::PigInAPokeRewarder::main()) rewarder->GetReward();
        });
    });
    UI::UIActions::Register("quit", [](const std::string&) { State().quit = true; });
    UI::UIActions::Register("mute", [](const std::string&) {
        if (auto* audio = UI::AudioAssistant::main()) audio->MuteButton();
    });
    UI::UIActions::Register("language", [interface](const std::string& direction) {
        if (auto* selector = interface->GetComponentInChildren<UI::LanguageSelector>(true))
            selector->Select(std::atoi(direction.c_str()));
    });
}
}  // namespace

Engine::Result<PlayScene> PlayScene::Build(Engine::World& world) {
    Engine::WorldScope scope(world);
    PlayScene scene;

    auto* fieldCameraObject = Engine::GameObject::Create("MainCamera");
    fieldCameraObject->SetTag("MainCamera");
    auto* fieldCamera = fieldCameraObject->AddComponent<Engine::Camera>();
    fieldCamera->orthographicSize = 5;
    fieldCamera->depth = 0;
    scene.fieldCamera_ = fieldCamera;

    // The game's long-lived components: project settings and the level catalogue (which loads the
    // level documents over the first frames, then shows the launch menu).
    if (auto analytics = AttachAnalytics(world); !analytics) return Engine::Error{analytics.error()};
    auto* game = Engine::GameObject::Create("Game");
    game->SetActive(false);
    game->AddComponent<Level::Project>();
    game->AddComponent<Level::LevelAssistant>();
    // Notifications the profile schedules are shown when due (recorded only, until the program asks
    // for the desktop); a test may have installed its own recorder.
    auto& notificationService = Profile::ProfileServices::Current().notifications;
    if (!notificationService) {
        auto scheduler = std::make_shared<Meta::NotificationScheduler>(
            std::make_shared<Meta::RecordingNotificationSink>());
        game->AddComponent<Meta::Notifications>()->scheduler = scheduler;
        notificationService = scheduler;
    }
    // The rating prompt, weighed when popup pages show.
    game->AddComponent<Meta::ServiceAssistant>();
    // The player's profile, read from the preference store when it wakes, and trusted time, which
    // runs the profile's life and spin timers once the time is known.
    game->AddComponent<Profile::ProfileAssistant>();
    game->AddComponent<Profile::TrueTime>();

    // The interface is 9 x 16 scene units on a portrait screen, drawn over the field by its own camera.
    auto* interface = Engine::GameObject::Create("UI");
    interface->SetActive(false);
    auto* uiCameraObject = Engine::GameObject::Create("UICamera");
    auto* uiCamera = uiCameraObject->AddComponent<Engine::Camera>();
    uiCamera->orthographicSize = 8;
    uiCamera->depth = 10;
    uiCamera->clear = Engine::Camera::Clear::Nothing;
    uiCamera->target = interface;
    scene.interface_ = interface;
    State().interface = interface;

    auto panels = UI::UISceneReader::LoadScene(world.resources(), interface);
    if (!panels) return Engine::Error{panels.error()};
    interface->GetComponent<UI::UIAssistant>()->camera = uiCamera;

    auto& sources = UI::UISources::current();
    sources.productVersion = VersionText();
    sources.selectedDesign = []() -> std::optional<UI::UISources::DesignView> {
        const auto& selected = Level::LevelDesign::selected();
        if (!selected) return std::nullopt;
        return View(*selected);
    };
    sources.designOfLevel = [](int level) -> std::optional<UI::UISources::DesignView> {
        auto* catalogue = Level::LevelAssistant::main();
        auto design = catalogue ? catalogue->GetDesign(level) : nullptr;
        if (!design) return std::nullopt;
        return View(*design);
    };

    sources.itemCount = [](const std::string& name) -> Engine::Result<int> {
        auto item = Profile::ParseItemID(name);
        if (!item) return Engine::Error{"\"" + name + "\" is no item"};
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        return user ? user->GetItem(*item) : 0;
    };
    sources.bestScore = [](int level) {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        return user ? user->GetScore(level) : 0;
    };
    sources.userLevel = []() -> std::optional<int> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user) return std::nullopt;
        return user->level();
    };
    ConnectProfileSources();
    Level::LevelAssistant::hooks().hasLife = [] {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        return !user || !user->lifeSystem || user->lifeSystem->HasLife();
    };
    // Profile changes and language switches refresh the labels; each shown page saves the profile.
    auto relay = Profile::ItemCounter::refresh().Connect([] { UI::UISources::current().onRefresh.Invoke(); });
    (void)relay;
    UI::UIAssistant::onShowPage().Connect([](const UI::Page& page) {
        Profile::ProfileAssistant::OnPageShown(page.HasTag(Profile::ProfileAssistant::savePageTag)
                                                   ? Profile::ProfileAssistant::savePageTag
                                                   : "");
    });

    AttachLivesMasks(interface);
    // Buttons that pay with a rewarded ad are pressable only while one is ready.
    auto adButtons = [root = Engine::WeakRef<Engine::GameObject>(interface)] {
        if (!root) return;
        auto& ads = Profile::ProfileServices::Current().rewardedAds;
        const bool ready = ads && ads->CountOfReadyRewardedAds() > 0;
        for (UI::Button* button : root->GetComponentsInChildren<UI::Button>(true))
            if (button->action == "surprise") button->SetInteractable(ready);
    };
    adButtons();
    (void)Profile::ItemCounter::refresh().Connect(adButtons);
    AttachLevelMap(interface);
    if (auto ads = AttachAds(world, game, interface); !ads) return Engine::Error{ads.error()};
    if (auto store = AttachStore(world, interface); !store) return Engine::Error{store.error()};
    if (auto wheel = AttachSpinWheel(world, interface); !wheel) return Engine::Error{wheel.error()};
    PlayBoosters::Attach(interface);

    RegisterActions(interface);
    interface->SetActive(true);
    game->SetActive(true);
    // The session comes last, once the project settings and the catalogue are awake: its flow takes
    // over the catalogue's hooks, so the level popup's Play starts the level.
    if (auto session = PlaySession::Create(fieldCamera); !session) return Engine::Error{session.error()};
    // The question dialog's panel shows what the session's dialog asks.
    PlayQuestionPanel::Attach(interface);
    // The goal panels go on last: their counters come from the goal prototypes the session registered.
    PlayGoalCounters::AttachPanels(interface);
    return scene;
}

void PlayScene::ConnectProfileSources() {
    auto& sources = UI::UISources::current();
    // The profile's display conditions read the same named values as the labels.
    auto& services = Profile::ProfileServices::Current();
    services.referenceValue = [](const std::string& name) { return UI::Reference::Get(name); };
    services.localize = [](const std::string& key) { return UI::LocalizationAssistant::Text(key); };
    // The item masks that lock buttons switch the interface's buttons (dimmed while locked).
    services.setButtonInteractable = [](Engine::GameObject* object, bool interactable) {
        if (!object) return;
        for (UI::Button* button : object->GetComponentsInChildren<UI::Button>(true))
            button->SetInteractable(interactable);
    };
    // "Unlock all levels" completes every level of the catalogue.
    services.levelNumbers = [] {
        std::vector<int> numbers;
        if (auto* catalogue = Level::LevelAssistant::main())
            for (const auto& design : catalogue->designs)
                if (design) numbers.push_back(design->number);
        return numbers;
    };
    sources.hasLife = []() -> std::optional<int> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user || !user->lifeSystem) return std::nullopt;
        return user->lifeSystem->HasLife() ? 1 : 0;
    };
    // "LifeTimer": while unlimited lives last, the time until they end; otherwise, with trusted time
    // known and lives below their maximum, the time until the next life; otherwise none ("...").
    // Full lives show "..." here, not the full cooldown the life task's own text gives.
    sources.lifeTimerSeconds = []() -> std::optional<double> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user || !user->lifeSystem) return std::nullopt;
        const Profile::LifeSystemTask& life = *user->lifeSystem;
        auto now = Profile::TrueTime::Now();
        if (!now) return std::nullopt;
        if (life.GetUnlimitedHours() > 0 && life.unlimitedLivesEnd)
            return Seconds(*life.unlimitedLivesEnd - now.value());
        const int lives = user->GetItem(Profile::LifeSystemTask::lifeID);
        const int slots = user->GetItem(Profile::LifeSystemTask::slotID);
        if (lives >= slots || !life.nextLifeTime) return std::nullopt;
        return Seconds(*life.nextLifeTime - now.value());
    };
    // The daily spin is due at a local moment; the rewarded one at a universal one.
    sources.dailySpinSeconds = []() -> std::optional<double> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        auto local = Profile::TrueTime::NowLocal();
        if (!user || !user->dailySpin || !user->dailySpin->nextFreeSpin || !local) return std::nullopt;
        return Seconds(*user->dailySpin->nextFreeSpin - local.value());
    };
    sources.rewardedSpinSeconds = []() -> std::optional<double> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        auto now = Profile::TrueTime::Now();
        if (!user || !user->rewardedSpin || !user->rewardedSpin->nextReward || !now) return std::nullopt;
        return Seconds(*user->rewardedSpin->nextReward - now.value());
    };
    sources.timeIsKnown = []() -> std::optional<int> { return Profile::TrueTime::IsKnown() ? 1 : 0; };
    // Whole hours left, truncated.
    sources.unlimitedLifesSpan = []() -> std::optional<int> {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user || !user->lifeSystem) return std::nullopt;
        return static_cast<int>(user->lifeSystem->GetUnlimitedHours());
    };
}

std::string PlayScene::ReportMapLevel(int level) {
    auto* pages = Pages();
    Engine::GameObject* root = pages ? pages->gameObject() : nullptr;
    auto* map = root ? root->GetComponentInChildren<Meta::LevelMapDisplayer>(false) : nullptr;
    Meta::MapLocation* location = map ? map->LocationOfLevel(level) : nullptr;
    Engine::GameObject* slot = location ? location->GetLevelButton(level) : nullptr;
    const std::string kind = location ? location->ButtonKind(level) : "";
    const Engine::Camera* camera = pages ? pages->camera.get() : nullptr;
    if (!slot || kind.empty() || !camera) return "none";
    const Engine::Vector3 at = slot->position();
    const Engine::Vector2 pixels = camera->WorldToScreen({at.x, at.y}, Engine::Screen::current().size());
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %.0f ", pixels.x, pixels.y);
    return text + kind;
}

namespace {
std::string PixelsOf(const Engine::GameObject* object, const std::string& tail) {
    auto* pages = Pages();
    const Engine::Camera* camera = pages ? pages->camera.get() : nullptr;
    if (!object || !camera) return "none";
    const Engine::Vector3 at = object->position();
    const Engine::Vector2 pixels = camera->WorldToScreen({at.x, at.y}, Engine::Screen::current().size());
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %.0f ", pixels.x, pixels.y);
    return text + tail;
}
}  // namespace

Engine::Result<void> PlayScene::UseDesktopNotifications() {
    auto scheduler = std::dynamic_pointer_cast<Meta::NotificationScheduler>(
        Profile::ProfileServices::Current().notifications);
    if (!scheduler) return Engine::Error{"the notifications are not the game's own"};
    auto desktop = Meta::DesktopNotificationSink::Connect();
    if (!desktop) return Engine::Error{desktop.error()};
    scheduler->SetSink(std::shared_ptr<Meta::INotificationSink>(std::move(desktop).value()));
    return {};
}

std::string PlayScene::ReportStoreItem(const std::string& id) {
    auto* pages = Pages();
    Engine::GameObject* page = pages ? pages->gameObject()->FindChild("Store") : nullptr;
    if (!page || !page->activeInHierarchy()) return "none";
    for (auto* entry : page->GetComponentsInChildren<Meta::ZelvoStoreItem>(false))
        if (entry->item.id == id && entry->purchaseButton)
            return PixelsOf(entry->purchaseButton->gameObject(),
                            entry->purchaseButton->interactable ? "1" : "0");
    return "none";
}

std::string PlayScene::ReportWheel() {
    auto* pages = Pages();
    auto* wheel = pages ? pages->gameObject()->GetComponentInChildren<Meta::SpinWheel>(true) : nullptr;
    const auto* assistant = Meta::SpinWheelAssistant::main();
    if (!wheel || !assistant || wheel->drawnIndex() < 0 ||
        wheel->drawnIndex() >= static_cast<int>(assistant->rewards.size()))
        return "none";
    const auto& reward = assistant->rewards[static_cast<size_t>(wheel->drawnIndex())];
    return std::to_string(wheel->drawnIndex()) + " " + Profile::ItemIDName(reward.item) + " " +
           std::to_string(reward.count) + " " + std::to_string(wheel->SegmentAtPointer()) + " " +
           (wheel->spinnig ? "1" : "0");
}

std::string PlayScene::ReportWheelLights() {
    // Each light's state in the order round the wheel, then the pattern's number (1 to 5).
    std::vector<const Meta::SpinWheelDot*> dots;
    for (const auto& dot : Meta::SpinWheelDot::all())
        if (dot && dot->isActiveAndEnabled()) dots.push_back(dot.get());
    if (dots.empty()) return "none";
    std::sort(dots.begin(), dots.end(), [](auto* one, auto* other) { return one->index < other->index; });
    std::string states;
    for (const auto* dot : dots) states += dot->state ? '1' : '0';
    return states + " " + std::to_string(static_cast<int>(Meta::SpinWheelDot::pattern()) + 1);
}

std::string PlayScene::ReportWheelButton() {
    auto* pages = Pages();
    auto* wheel = pages ? pages->gameObject()->GetComponentInChildren<Meta::SpinWheel>(true) : nullptr;
    if (!wheel) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", wheel->buttonScale());
    return text;
}

std::string PlayScene::ReportItem(const std::string& name) {
    auto item = Profile::ParseItemID(name);
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    if (!item || !user) return "none";
    return std::to_string(user->GetItem(*item));
}

std::string PlayScene::CurrentPage() const {
    const UI::UIAssistant* pages = interface_ ? interface_->GetComponent<UI::UIAssistant>() : nullptr;
    const UI::Page* page = pages && !pages->history().empty() ? pages->GetCurrentPage() : nullptr;
    return page ? page->name : "";
}

bool PlayScene::quitRequested() const { return State().quit; }

void PlayScene::SelectLevel(int number) const { UI::UIActions::Run("level:" + std::to_string(number)); }

void PlayScene::OpenLevel(int number, const AutomaticPlayer& automatic) const {
    if (automatic.ai.empty()) {
        SelectLevel(number);
        return;
    }
    auto* catalogue = Level::LevelAssistant::main();
    std::shared_ptr<Level::LevelDesign> design = catalogue ? catalogue->GetDesign(number) : nullptr;
    if (!design) {
        SelectLevel(number);  // "MoreLevels".
        return;
    }
    // The catalogue holds the cheap form of a level until it is selected; its rule is read in full.
    if (!design->IsLoaded()) {
        auto full = design->Load();
        if (!full) {
            Engine::LogError("Level " + std::to_string(number) + " cannot be loaded: " + full.error());
            return;
        }
        full.value().number = number;
        if (!PlayableOrTell(full.value())) return;
    } else if (!PlayableOrTell(*design)) {
        return;
    }
    ArmAutomaticPlayer(automatic);
    // The catalogue's test entry point: the level starts at once, without its popup.
    Level::LevelAssistant::TestLevel(number);
}

void PlayScene::ArmAutomaticPlayer(const AutomaticPlayer& automatic) {
    Engine::GameObject* session = Engine::GameObject::Create("AutomaticPlayer");
    auto* answerer = session->AddComponent<SimQuestionAnswerer>();
    answerer->aiAnswer = automatic.ai == "random" ? 1 : 0;
    answerer->acceptOffers = automatic.offers == "accept";
    answerer->answerOffers = automatic.offers != "ask";
    session->AddComponent<PlayAutomaticPlayer>()->Arm();
}

std::string PlayScene::Report(const std::string& name) const {
    if (name == "page") return CurrentPage();
    if (name == "question") return PlayQuestionPanel::Shown(interface_.get());
    if (name == "question-open") return Meta::Question::main() && Meta::Question::main()->Wait() ? "1" : "0";
    if (name == "ads-ready") {
        auto* ads = Ads::Advertising::main();
        return std::to_string(ads ? ads->CountOfReadyAds(Ads::AdType::Rewarded) : 0);
    }
    if (name == "ad" || name == "ad-state") {
        auto* page = interface_ ? interface_->GetComponent<PlayAdPage>() : nullptr;
        const std::string shown = page ? page->Report() : "none";
        return name == "ad" ? shown : shown.substr(shown.rfind(' ') + 1);
    }
    if (name == "coins" || name == "lives") {
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        if (!user) return "none";
        return std::to_string(
            user->GetItem(name == "coins" ? Profile::ItemID::coin : Profile::LifeSystemTask::lifeID));
    }
    return PlaySession::Report(name);
}

bool PlayScene::levelsLoaded() const {
    auto* catalogue = Level::LevelAssistant::main();
    return catalogue && catalogue->loaded;
}

int PlayScene::levelCount() const {
    auto* catalogue = Level::LevelAssistant::main();
    return catalogue ? static_cast<int>(catalogue->designs.size()) : 0;
}

}  // namespace Kestrov::App
