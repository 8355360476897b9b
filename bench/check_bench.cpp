// The level checker on the largest document it accepts: 100,000 cells (a 1,000 x 100 field, a chip in
// every cell, generators along the top row), and the same with a problem on every thousandth line, so
// that finding each problem's line is part of the time.
//
// Target: under 2 s for either document (the check is linear in the document's size).

#include <benchmark/benchmark.h>

#include <string>

#include "app/CheckLevels.h"
#include "app/PrototypeCatalogue.h"
#include "engine/Resources.h"
#include "level/LevelLimits.h"

using namespace Kestrov;

namespace {

std::string Document(bool withProblems) {
    std::string text =
        "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"4\" "
        "size=\"(1000, 100)\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"5\" path=\"\">\n<parameters />\n"
        "<goals />\n<extensions />\n<slots>\n";
    int cells = 0;
    for (int x = 0; x < 1000; ++x) {
        for (int y = 0; y < 100; ++y) {
            // A problem replaces a cell, so the count stays at the limit.
            const bool problem = withProblems && ++cells % 1000 == 0;
            const std::string position =
                "(" + std::to_string(problem ? 2000 + x : x) + ", " + std::to_string(y) + ")";
            text += "<slot position=\"" + position + "\"><c name=\"SimpleChip\" type=\"0\" />";
            if (y == 99) text += "<c name=\"Generator\" type=\"2\" />";
            text += "</slot>\n";
        }
    }
    return text + "</slots>\n</level>\n";
}

void CheckLargestDocument(benchmark::State& state) {
    auto catalogue = App::PrototypeCatalogue::LoadFile(Engine::Resources::DefaultRoot() /
                                                       App::PrototypeCatalogue::kFileName);
    if (!catalogue) {
        state.SkipWithError(catalogue.error().c_str());
        return;
    }
    const std::string document = Document(state.range(0) != 0);
    const App::CheckLevels checker(catalogue.value());
    size_t problems = 0;
    for (auto _ : state) {
        auto found = checker.CheckText(document, "large.xml");
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["cells"] = Level::LevelLimits::maxCells;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(CheckLargestDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
