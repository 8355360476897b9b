// Reading and writing JSON: every answer of the cloud backend and the social network goes through the
// reader, every cloud save through the writer.
//
// One benchmark per file of the public parsing suite (read, then write what was read back out), so
// the slowest file shows; at the end the slowest file and its mean time per read-and-write are
// printed. Two profile-sized documents show the cost of an ordinary cloud load and save.
// The suite is looked for in $KESTROV_TESTDATA_DIR/JSONTestSuite/test_parsing, else in
// tests/data of the source tree.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/JSONUtility.h"
#include "kit/JSONValue.h"

using namespace Kestrov::Kit;
namespace fs = std::filesystem;

namespace {

fs::path SuiteFolder() {
    if (const char* folder = std::getenv("KESTROV_TESTDATA_DIR")) {
        return fs::path(folder) / "JSONTestSuite" / "test_parsing";
    }
    return fs::path(__FILE__).parent_path() / ".." / "tests" / "data" / "JSONTestSuite" / "test_parsing";
}

void ReadAndWrite(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        JSONValue value = JSONUtility::Deserialize(text);
        std::string written = JSONUtility::Serialize(value);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A cloud copy of a player who has played `levels` levels: an inventory and per-level statistics.
std::string ProfileDocument(int levels) {
    JSONValue::Map inventory;
    for (const char* item :
         {"coin", "life", "lifeslot", "extramoves", "paint", "glove", "firework", "tornado"}) {
        inventory.Set(item, 42);
    }
    JSONValue::List statistics;
    for (int level = 1; level <= levels; ++level) {
        statistics.push_back(JSONValue::Map{{"level", level},
                                            {"score", 12345 + level},
                                            {"stars", level % 3 + 1},
                                            {"attempts", 3},
                                            {"time", 93.25 + level},
                                            {"name", "Level \u00e9 " + std::to_string(level)}});
    }
    JSONValue profile(JSONValue::Map{{"id", "d2f1c0a9-7e3b-4c55-9a1e-0f6b2d8c4e71"},
                                     {"inventory", std::move(inventory)},
                                     {"levels", std::move(statistics)},
                                     {"lastLogin", int64_t{1766500000}}});
    return JSONUtility::Serialize(profile);
}

void ReadProfile(benchmark::State& state) {
    const std::string text = ProfileDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JSONValue value = JSONUtility::Deserialize(text);
        benchmark::DoNotOptimize(&value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadProfile)->Arg(50)->Arg(1000);

void WriteProfile(benchmark::State& state) {
    const JSONValue value = JSONUtility::Deserialize(ProfileDocument(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string written = JSONUtility::Serialize(value);
        benchmark::DoNotOptimize(written.data());
    }
}
BENCHMARK(WriteProfile)->Arg(50)->Arg(1000);

// Prints the usual table and remembers the slowest suite file.
class SlowestFileReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved run reads cleanly.
    SlowestFileReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name.rfind("Suite/", 0) != 0 || run.iterations == 0) continue;
            // Real time per iteration in nanoseconds, whatever the display unit.
            double nanoseconds = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            if (nanoseconds > slowestNanoseconds_) {
                slowestNanoseconds_ = nanoseconds;
                slowestName_ = name;
            }
            ++files_;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSlowest() const {
        if (files_ == 0) {
            std::printf("no suite file was run\n");
            return;
        }
        std::printf("%d suite files; slowest: %s, %.3f ms per read and write\n", files_, slowestName_.c_str(),
                    slowestNanoseconds_ / 1e6);
    }

private:
    int files_ = 0;
    double slowestNanoseconds_ = 0;
    std::string slowestName_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(SuiteFolder(), error)) files.push_back(entry.path());
    if (error)
        std::fprintf(stderr, "no parsing suite at %s: %s\n", SuiteFolder().c_str(), error.message().c_str());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        benchmark::RegisterBenchmark(("Suite/" + file.filename().string()).c_str(), ReadAndWrite,
                                     content.str());
    }

    SlowestFileReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSlowest();
    benchmark::Shutdown();
    return 0;
}
