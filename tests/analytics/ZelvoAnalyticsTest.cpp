/*
 * Checks the analytics dispatcher from the static Event calls down to the lines a service writes
 * to disk. AnalyticsWorld sets up a world with one ZelvoAnalytics component, and the tests send
 * events, then read the JSON Lines file back while that world is still alive. Two tests need no
 * world for the dispatch itself: they check how key strings become a segmentation and how the
 * overloads of a service fall back on each other. The rest cover logged errors, the log switch,
 * running unconfigured, rotation by size and refused configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "analytics/JsonLinesAnalytics.h"
#include "analytics/ZelvoAnalytics.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "profile/ProfileServices.h"

namespace Kestrov::Analytics::Testing {
namespace {

namespace fs = std::filesystem;

// A file that does not exist gives an empty list, since the first getline fails at once; tests
// that index the result check its size first.
std::vector<Kit::JSONValue> ReadLines(const fs::path& file) {
    std::vector<Kit::JSONValue> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Kit::JSONUtility::Deserialize(line));
    return lines;
}

// A world whose dispatcher writes to a JSON Lines file in a temporary folder.
struct AnalyticsWorld {
    // The scope refers to the world, so it is declared after it: members are built in this order
    // and destroyed in reverse.
    Engine::World world{3};
    Engine::WorldScope scope{world};
    // The process id keeps test processes running side by side apart. Within one process the path
    // is the same each time, so two of these worlds must not be alive together.
    fs::path dir = fs::temp_directory_path() / ("kestrov-analytics-" + std::to_string(::getpid()));
    ZelvoAnalytics* analytics = nullptr;

    explicit AnalyticsWorld(const std::string& extraSettings = "", bool configured = true) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto* object = Engine::GameObject::Create("Analytics");
        // The object stays inactive until version and parameters are set, so the component does
        // not become active with half of its settings.
        object->SetActive(false);
        analytics = object->AddComponent<ZelvoAnalytics>();
        analytics->version = "1.2.3";
        // extraSettings is pasted straight after the path's closing quote, so it must be empty or
        // begin with a comma, as in `, "maxBytes": 400`.
        if (configured)
            analytics->parameters = ZelvoAnalytics::ReadParameters(
                                        R"([{"typeName": "Kestrov.Analytics.JsonLinesAnalytics", "json": {"path": ")" +
                                        (dir / "events.jsonl").string() + "\"" + extraSettings + "}}]")
                                        .value();
        object->SetActive(true);
    }
    ~AnalyticsWorld() { fs::remove_all(dir); }
    std::vector<Kit::JSONValue> Lines() const { return ReadLines(dir / "events.jsonl"); }
};

TEST(ZelvoAnalyticsTest, KeysBecomeASegmentation) {
    // Only the text between the first and second colon is kept, so "Condition:a:b" gives "a". A
    // key without a colon is dropped, the first ItemID wins over the later one, and an empty name
    // or value is still an entry.
    const Segmentation made = IAnalyticsIntegration::KeysToSementation(
        {"ItemID:coin", "Score:120", "Condition:a:b", "NoColon", "ItemID:life", "Empty:", ":nameless"});
    const Segmentation expected{{"ItemID", "coin"}, {"Score", "120"}, {"Condition", "a"}, {"Empty", ""}, {"", "nameless"}};
    EXPECT_EQ(made, expected);
}

// A service that overrides only the name and segmentation overloads sees the others fall back on them.
TEST(ZelvoAnalyticsTest, TheOverloadsFallBackOnEachOther) {
    // The two Event overrides would hide the base's other overloads; the using declaration below
    // brings them back into view.
    struct NameAndSegmentation : IAnalyticsIntegration {
        std::vector<std::string> seen;
        std::string GetName() override { return "test"; }
        std::string FullName() const override { return "Test"; }
        void Event(const std::string& name) override { seen.push_back(name); }
        void Event(const std::string& name, const Segmentation& segmentation) override {
            std::string text = name + "{";
            for (const auto& [key, value] : segmentation) text += key + "=" + value + ";";
            seen.push_back(text + "}");
        }
        using IAnalyticsIntegration::Event;
    } service;
    IAnalyticsIntegration& base = service;
    // The sum is lost on the way: with no keys the call ends in the name overload, with keys in
    // the segmentation overload, and neither takes a number.
    base.Event("A", 3.0f);
    base.Event("B", std::vector<std::string>{"ItemID:coin", "x"});
    base.Event("C", 7.0f, std::vector<std::string>{"Total:7"});
    EXPECT_EQ(service.seen, (std::vector<std::string>{"A", "B{ItemID=coin;}", "C{Total=7;}"}));
}

TEST(ZelvoAnalyticsTest, EveryOverloadReachesTheServicesWithItsArguments) {
    AnalyticsWorld w;
    ZelvoAnalytics::Event("Rewarded Ads Spin");
    ZelvoAnalytics::Event("Item Count Changed", -5.0f, {"ItemID:coin", "Balance:-5", "Total:195"});
    ZelvoAnalytics::Event("Share Result", Segmentation{{"posted", "true"}});
    ZelvoAnalytics::Event("Show Page", std::vector<std::string>{"Page Name:Store"});
    ZelvoAnalytics::Event("Sum Only", 2.5f);
    // The profile's events come through the profile's service.
    Profile::ProfileServices::SendEvent("Purchase", 0, {"PurchaseID:life1", "Price:40"});
    const auto lines = w.Lines();
    // An assertion that stops the test, because the lines below index into the list in the order
    // the events were sent.
    ASSERT_EQ(lines.size(), 6u);
    // The keys come out in alphabetical order, not in the order they were passed.
    EXPECT_EQ(Kit::JSONUtility::Serialize(lines[1].Get("segmentation")),
              R"({"Balance":"-5","ItemID":"coin","Total":"195"})");
    EXPECT_EQ(lines[1].Get("sum").AsDouble(), -5.0);
    EXPECT_EQ(lines[2].Get("segmentation").Get("posted").AsString(), "true");
    EXPECT_EQ(lines[3].Get("segmentation").Get("Page Name").AsString(), "Store");
    EXPECT_EQ(lines[4].Get("sum").AsDouble(), 2.5);
    EXPECT_EQ(lines[5].Get("name").AsString(), "Purchase");
    std::set<std::string> ids;
    for (const auto& line : lines) {
        ids.insert(line.Get("id").AsString());
        // A time in seconds would be about a thousand times smaller and fail here.
        EXPECT_GT(line.Get("time").AsInt(), 1'600'000'000'000) << "Unix milliseconds";
    }
    EXPECT_EQ(ids.size(), lines.size()) << "every event its own id";
}

TEST(ZelvoAnalyticsTest, ErrorsBecomeEventsAndTheLogSwitchStopsEverything) {
    AnalyticsWorld w;
    Engine::LogWarning("only a warning");
    Engine::LogError("the level file is broken");
    auto lines = w.Lines();
    // Two messages were logged but one line is expected: a warning does not become an event.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Get("name").AsString(), "Error");
    EXPECT_EQ(Kit::JSONUtility::Serialize(lines[0].Get("segmentation")),
              R"({"Condition":"the level file is broken","Stack Trace":"","Version":"1.2.3"})");
    w.analytics->log = false;
    ZelvoAnalytics::Event("Rate It", std::vector<std::string>{"Result:Yes"});
    Engine::LogError("another error");
    EXPECT_EQ(w.Lines().size(), 1u) << "nothing once log is off, errors included";
}

TEST(ZelvoAnalyticsTest, WithoutConfigurationEventsAreHarmless) {
    AnalyticsWorld w("", /*configured=*/false);
    // Every service gets a default instance, which keeps nothing.
    EXPECT_EQ(ZelvoAnalytics::integrations().size(), IAnalyticsIntegration::allTypes().size());
    ZelvoAnalytics::Event("Show Page", std::vector<std::string>{"Page Name:Field"});
    Engine::LogError("an error");
    EXPECT_FALSE(fs::exists(w.dir / "events.jsonl"));
}

TEST(ZelvoAnalyticsTest, TheFileIsRotatedBySize) {
    AnalyticsWorld w(R"(, "maxBytes": 400, "keepFiles": 2)");
    for (int i = 0; i < 20; ++i) ZelvoAnalytics::Event("Show Page", std::vector<std::string>{"Page Name:P" + std::to_string(i)});
    // A missing rotated file reads as an empty list here; the size check below would throw for it.
    const auto current = w.Lines(), first = ReadLines(w.dir / "events.jsonl.1"), second = ReadLines(w.dir / "events.jsonl.2");
    EXPECT_FALSE(fs::exists(w.dir / "events.jsonl.3")) << "at most keepFiles old files";
    for (const char* file : {"events.jsonl", "events.jsonl.1", "events.jsonl.2"})
        EXPECT_LE(fs::file_size(w.dir / file), 400u) << file;
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(first.empty());
    // The newest events are in the file itself, the ones before them in .1.
    EXPECT_EQ(current.back().Get("segmentation").Get("Page Name").AsString(), "P19");
    // With n lines in the current file it holds P(20-n) to P19, so .1 must end with P(19-n). For
    // example, three lines are P17, P18 and P19, and .1 ends with P16: no event is lost or doubled
    // at the rotation.
    EXPECT_EQ(first.back().Get("segmentation").Get("Page Name").AsString(),
              "P" + std::to_string(19 - static_cast<int>(current.size())));
}

TEST(ZelvoAnalyticsTest, ConfigurationRowsAreReadOrRefusedWithTheReason) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"([{"typeName": "Kestrov.Analytics.Flurry"}])", "There is no analytics service \"Kestrov.Analytics.Flurry\""},
        {R"([{"typeName": "Kestrov.Analytics.JsonLinesAnalytics", "json": {"file": "x"}}])", "has no setting \"file\""},
        {R"([{"typeName": "Kestrov.Analytics.JsonLinesAnalytics", "json": {"maxBytes": "big"}}])", "no whole number"},
        {R"([{"typeName": "Kestrov.Analytics.ServerAnalytics", "json": {"server": 8470}}])", "is no text"},
        {R"([{"json": {}}])", "has no \"typeName\""},
        {"{}", "no JSON list"},
    };
    // Each message is only a part of the full error, so the wording around it may change without
    // breaking the test.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto rows = ZelvoAnalytics::ReadParameters(text);
        ASSERT_FALSE(rows.ok());
        EXPECT_NE(rows.error().find(message), std::string::npos) << rows.error();
    }
}

}  // namespace
}  // namespace Kestrov::Analytics::Testing
