// Every kept input of every fuzz target goes through that target again: the seed corpus (small inputs
// that reach each reader's paths) and the findings (inputs that once crashed a reader or broke one of
// its properties, kept after the mend). A finding that fails again is a fault come back.
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

struct PropertyBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<fs::path> KeptInputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "findings"}) {
        const fs::path folder = fs::path(KESTROV_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Kestrov::Fuzz::Target* FindTarget(const std::string& name) {
    for (const auto& target : Kestrov::Fuzz::Targets())
        if (name == target.name) return &target;
    return nullptr;
}

class FuzzCorpus : public testing::TestWithParam<const char*> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsCleanThroughItsTarget) {
    const std::string name = GetParam();
    const auto* target = FindTarget(name);
    ASSERT_NE(target, nullptr) << "no fuzz target " << name << " is linked into the tests";
    const auto inputs = KeptInputs(name);
    ASSERT_FALSE(inputs.empty()) << "fuzz/corpus/" << name << " holds no seed input";
    Kestrov::Fuzz::SetFailureHandler([](const std::string& message) { throw PropertyBroken(message); });
    for (const auto& file : inputs) {
        const auto bytes = ReadBytes(file);
        try {
            target->function(bytes.data(), bytes.size());
        } catch (const PropertyBroken& broken) {
            ADD_FAILURE() << file << ": " << broken.what();
        }
    }
    Kestrov::Fuzz::SetFailureHandler(nullptr);
}

// Each target of fuzz/targets, by the name its program is built under (fuzz_NAME).
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         testing::Values("LevelDocument", "PrototypeCatalogue", "ProfileText", "CloudProfile",
                                         "SessionRecord", "Json", "NetworkTime", "InputScript", "SimRecord",
                                         "LanguageFile", "SceneDocument", "ServerRequest", "DialogueScript"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(FuzzCorpusList, EveryLinkedTargetIsReplayed) {
    const std::set<std::string> replayed = {"LevelDocument", "PrototypeCatalogue", "ProfileText",
                                            "CloudProfile",  "SessionRecord",      "Json",
                                            "NetworkTime",   "InputScript",        "SimRecord",
                                            "LanguageFile",  "SceneDocument",      "ServerRequest", "DialogueScript"};
    for (const auto& target : Kestrov::Fuzz::Targets())
        EXPECT_TRUE(replayed.count(target.name)) << target.name << " is linked but its corpus is never replayed";
}

}  // namespace
