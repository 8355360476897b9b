// Start-up cost of the level catalogue: every level document is preloaded (only its opening tag is
// parsed) when the game starts, and parsed in full only when its level is selected. The catalogue
// here is 1,000 documents, copies of the shipped levels renumbered 1 to 1,000.
//
// Targets: preloading all 1,000 takes at most 50 ms, and at least 5 times less than parsing them
// fully. Compare the two benchmarks' times (each iteration handles all 1,000 documents). Both start
// from the texts in memory, as the catalogue has them after reading the files (untimed); the
// preload takes the texts over, as the catalogue does, and keeps each in its design.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "level/LevelDesign.h"

using namespace Kestrov;

namespace {

constexpr int kDocuments = 1000;

const std::vector<std::string>& Catalogue() {
    static const std::vector<std::string> documents = [] {
        Engine::Resources resources;
        const auto shipped = resources.LoadAllTexts("Levels");
        std::vector<std::string> result;
        if (shipped.empty()) return result;
        result.reserve(kDocuments);
        for (int i = 0; i < kDocuments; ++i) {
            std::string text = shipped[i % shipped.size()].text;
            // Renumber: the first number attribute is the root's.
            const size_t at = text.find("number=\"") + 8;
            text.replace(at, text.find('"', at) - at, std::to_string(i + 1));
            result.push_back(std::move(text));
        }
        return result;
    }();
    return documents;
}

void PreloadTheCatalogue(benchmark::State& state) {
    Engine::World world(1);
    const auto& documents = Catalogue();
    if (documents.empty()) {
        state.SkipWithError("no shipped level documents");
        return;
    }
    for (auto _ : state) {
        // At start-up the texts just read from the files are handed over; make them untimed.
        state.PauseTiming();
        std::vector<std::string> texts = documents;
        std::vector<Level::LevelDesign> designs;
        designs.reserve(texts.size());
        state.ResumeTiming();
        for (auto& text : texts) {
            auto design = Level::LevelDesign::Preload(std::move(text));
            if (!design.ok()) {
                state.SkipWithError(design.error().c_str());
                return;
            }
            designs.push_back(std::move(design.value()));
        }
        benchmark::DoNotOptimize(designs.data());
        state.PauseTiming();
        designs.clear();
        texts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(documents.size()));
}
BENCHMARK(PreloadTheCatalogue)->Unit(benchmark::kMillisecond);

void ParseTheCatalogueFully(benchmark::State& state) {
    Engine::World world(1);
    const auto& documents = Catalogue();
    if (documents.empty()) {
        state.SkipWithError("no shipped level documents");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> texts = documents;
        std::vector<Level::LevelDesign> designs;
        designs.reserve(texts.size());
        state.ResumeTiming();
        for (const auto& text : texts) {
            auto design = Level::LevelDesign::Parse(text);
            if (!design.ok()) {
                state.SkipWithError(design.error().c_str());
                return;
            }
            designs.push_back(std::move(design.value()));
        }
        benchmark::DoNotOptimize(designs.data());
        state.PauseTiming();
        designs.clear();
        texts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(documents.size()));
}
BENCHMARK(ParseTheCatalogueFully)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
