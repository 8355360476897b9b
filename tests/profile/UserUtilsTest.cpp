/*
 * Checks that a profile and its checksum are stored, read, rejected and removed as a pair. The
 * fixture gives the world a preference store in memory, and the tests look past that store into
 * its backend to see what was really committed or set aside. Saved supplies a known good profile,
 * which the tests then damage either through the store or directly in the backend's map. A
 * rejected profile must leave its text behind for later, while a missing one must leave nothing.
 */
#include <functional>
#include <map>

#include "ProfileTestWorld.h"
#include "kit/Utils.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile::Testing {
namespace {

class UserUtilsTest : public ProfileTestWorld {
protected:
    UserUtilsTest() {
        auto store = Engine::PreferenceStore::Open(std::make_unique<Engine::MemoryPreferenceBackend>());
        // The store owns the backend and this pointer only looks into it. It is taken before the
        // store moves into the world and holds as long as the world keeps that store.
        backend = static_cast<Engine::MemoryPreferenceBackend*>(&store.value()->backend());
        world.SetPreferences(std::move(store.value()));
    }
    Engine::PreferenceStore& Store() { return world.preferences(); }
    // The name and the coin count double as landmarks: the damage cases search the saved text for
    // "Keeper" and "4321". The two session entries put this profile at level 3, where an empty one
    // is at level 1.
    std::shared_ptr<CurrentUser> Saved() {
        auto user = CurrentUser::Create();
        user->name = "Keeper";
        user->inventory[ItemID::coin] = 4321;
        user->sessions[1] = {100, 1, 1};
        user->sessions[2] = {100, 1, 1};
        EXPECT_TRUE(UserUtils::WriteProfileOnDevice(*user));
        return user;
    }
    Engine::MemoryPreferenceBackend* backend = nullptr;
};

TEST_F(UserUtilsTest, TextAndChecksumLandInOneCommit) {
    Saved();
    // A single commit leaves no moment at which new text could be stored beside an old checksum.
    EXPECT_EQ(backend->commits, 1);
    const std::string text = backend->stored.at(UserUtils::userSaveKey).text;
    EXPECT_EQ(backend->stored.at(UserUtils::userCheckSumKey).text,
              Kit::Utils::CheckSumText(Kit::Utils::CheckSum(std::string_view(text))));
}

TEST_F(UserUtilsTest, AFailedWriteReportsItAndLeavesTheOldPairStored) {
    Saved();
    // A copy, because the comparison below needs the state from before the failed write.
    const auto before = backend->stored;
    auto changed = CurrentUser::Create();
    changed->name = "Newer";
    // Only one commit fails, which is why the later flush can succeed.
    backend->failNextCommit = true;
    auto written = UserUtils::WriteProfileOnDevice(*changed);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("failed"), std::string::npos);
    EXPECT_EQ(backend->stored, before);
    // The next flush writes the pending pair, still together.
    ASSERT_TRUE(Store().Flush());
    auto read = UserUtils::InspectStoredProfile(Store());
    EXPECT_EQ(read.user->name, "Newer");
}

struct DamageCase {
    const char* name;
    // Takes the intact profile text and returns the damaged version, leaving the caller's text as
    // it was for comparison.
    std::function<std::string(std::string)> damage;
};

TEST_F(UserUtilsTest, ADamagedProfileGivesAnEmptyOneAndItsTextIsKeptBeforeTheNextSave) {
    const DamageCase cases[] = {
        {"one character changed",
         [](std::string t) {
             // Turns 4321 into 4421, which is still a valid number, so reading the text alone
             // would not reveal the damage.
             t[t.find("4321") + 1] = '4';
             return t;
         }},
        {"two neighbours exchanged",
         [](std::string t) {
             // Turns 4321 into 3421. The sum of the characters stays the same, so a checksum that
             // merely added them up would miss it.
             std::swap(t[t.find("4321")], t[t.find("4321") + 1]);
             return t;
         }},
        {"one character removed", [](std::string t) { return t.erase(t.find("Keeper"), 1); }},
        {"one character inserted", [](std::string t) { return t.insert(t.find("Keeper"), "x"); }},
        {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied store, so text kept by the case before cannot satisfy
        // the checks of this one.
        Store().DeleteAll();
        Saved();
        const std::string original = Store().GetString(UserUtils::userSaveKey);
        const std::string damaged = c.damage(original);
        // Guards the test itself: a damage function that changed nothing would make the rejection
        // below meaningless.
        ASSERT_NE(damaged, original);
        // Writes the text alone, so the checksum stored beside it still belongs to the original.
        ASSERT_TRUE(Store().Transaction(
            [&](Engine::PreferenceStore& s) { s.SetString(UserUtils::userSaveKey, damaged); }));

        auto read = UserUtils::ReadProfileFromDevice(Store());
        EXPECT_EQ(read.status, UserUtils::StoredProfile::Status::Rejected);
        EXPECT_NE(read.problem.find("checksum"), std::string::npos) << read.problem;
        EXPECT_TRUE(read.user->IsEmpty());
        EXPECT_EQ(read.user->level(), 1);
        EXPECT_TRUE(read.user->inventory.empty());
        // The damaged store went aside untouched; the new one keeps the text durably, and still after
        // the empty profile is saved.
        ASSERT_FALSE(backend->setAside.empty());
        // Stores set aside by earlier cases stay in the list, so the newest is the last entry.
        EXPECT_EQ(backend->setAside.back().at(UserUtils::userSaveKey).text, damaged);
        EXPECT_EQ(backend->stored.at(UserUtils::rejectedSaveKey).text, damaged);
        ASSERT_TRUE(read.user->Save());
        EXPECT_EQ(backend->stored.at(UserUtils::rejectedSaveKey).text, damaged);
        EXPECT_EQ(UserUtils::InspectStoredProfile(Store()).status, UserUtils::StoredProfile::Status::Loaded);
    }
}

TEST_F(UserUtilsTest, TextThatMatchesItsChecksumButDoesNotReadIsAlsoRejectedAndKept) {
    // The count is not a number. With a matching checksum stored below, only the reading of the
    // fields can reject this text.
    const std::string text = "<user><inventory><item item=\"0\" count=\"many\" /></inventory></user>\n";
    ASSERT_TRUE(Store().Transaction([&](Engine::PreferenceStore& s) {
        s.SetString(UserUtils::userSaveKey, text);
        s.SetString(UserUtils::userCheckSumKey,
                    Kit::Utils::CheckSumText(Kit::Utils::CheckSum(std::string_view(text))));
    }));
    auto read = UserUtils::ReadProfileFromDevice(Store());
    EXPECT_EQ(read.status, UserUtils::StoredProfile::Status::Rejected);
    // The problem must name the field and its bad value, not just say that reading failed.
    EXPECT_NE(read.problem.find("\"count\": \"many\""), std::string::npos) << read.problem;
    EXPECT_EQ(Store().GetString(UserUtils::rejectedSaveKey), text);
}

TEST_F(UserUtilsTest, AProfileWithoutItsChecksumIsRejected) {
    Saved();
    ASSERT_TRUE(
        Store().Transaction([](Engine::PreferenceStore& s) { s.DeleteKey(UserUtils::userCheckSumKey); }));
    auto read = UserUtils::ReadProfileFromDevice(Store());
    EXPECT_EQ(read.status, UserUtils::StoredProfile::Status::Rejected);
    EXPECT_TRUE(Store().HasKey(UserUtils::rejectedSaveKey));
}

TEST_F(UserUtilsTest, NoStoredProfileGivesANewOneWithoutKeepingAnything) {
    auto read = UserUtils::ReadProfileFromDevice(Store());
    EXPECT_EQ(read.status, UserUtils::StoredProfile::Status::Missing);
    EXPECT_TRUE(read.user->IsEmpty());
    EXPECT_FALSE(Store().HasKey(UserUtils::rejectedSaveKey));
    // Reading a store without a profile must not write to it either.
    EXPECT_EQ(backend->commits, 0);
}

TEST_F(UserUtilsTest, RemovingTheProfileRemovesItsChecksumSoTheNextStartIsANewPlayer) {
    Saved();
    // Both keys have to go. Text left without its checksum, or a checksum without its text, would
    // be rejected as damage at the next start instead of being taken for a new player.
    ASSERT_TRUE(UserUtils::RemoveProfileFromDevice());
    EXPECT_FALSE(backend->stored.count(UserUtils::userSaveKey));
    EXPECT_FALSE(backend->stored.count(UserUtils::userCheckSumKey));
    EXPECT_EQ(UserUtils::InspectStoredProfile(Store()).status, UserUtils::StoredProfile::Status::Missing);
}

// Damage below the text: the value's stored type or a key name changed on disk. Each is damage (the
// store goes aside with the text's bytes exactly), never a missing or an empty-text profile.
TEST_F(UserUtilsTest, AProfileStoredAsAnotherTypeOrAChecksumWithoutItsTextIsDamageNotANewPlayer) {
    struct Case {
        const char* name;
        // Edits the backend's map directly, below the store, which offers no way here to leave
        // such a mix of types and keys.
        std::function<void(std::map<std::string, Engine::PreferenceValue>&)> damage;
        const char* problem;
    };
    const Case cases[] = {
        {"profile stored as an int",
         [](auto& m) { m[UserUtils::userSaveKey].type = Engine::PreferenceType::Int; }, "not stored as text"},
        {"profile of an unknown type",
         [](auto& m) { m[UserUtils::userSaveKey].type = static_cast<Engine::PreferenceType>(4); }, "type 4"},
        {"checksum stored as a float",
         [](auto& m) { m[UserUtils::userCheckSumKey].type = Engine::PreferenceType::Float; },
         "checksum is not stored as text"},
        {"profile key renamed",
         [](auto& m) {
             // The value moves to a key one letter off, so under the known names only the checksum
             // remains.
             m["currentUsar"] = m[UserUtils::userSaveKey];
             m.erase(UserUtils::userSaveKey);
         },
         "checksum is there but its text is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend->stored.clear();
        backend->setAside.clear();
        Saved();
        const std::string original = backend->stored.at(UserUtils::userSaveKey).text;
        c.damage(backend->stored);
        const auto damaged = backend->stored;
        // A second store opened on a copy of the backend meets the damage as it opens, as a
        // restarted game would.
        auto reopened =
            Engine::PreferenceStore::Open(std::make_unique<Engine::MemoryPreferenceBackend>(*backend));
        ASSERT_TRUE(reopened);
        // From here on the checks go through the copy, since backend still points to the world's
        // own store.
        auto* memory = static_cast<Engine::MemoryPreferenceBackend*>(&reopened.value()->backend());
        auto read = UserUtils::ReadProfileFromDevice(*reopened.value());
        EXPECT_EQ(read.status, UserUtils::StoredProfile::Status::Rejected);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        ASSERT_EQ(memory->setAside.size(), 1u);
        EXPECT_EQ(memory->setAside[0], damaged) << "the damaged store is set aside as it was";
        // In the renamed case there is no text under the profile key, so there is nothing to
        // compare.
        if (damaged.count(UserUtils::userSaveKey)) {
            EXPECT_EQ(memory->stored.at(UserUtils::rejectedSaveKey).text, original) << "bytes kept exactly";
        }
    }
}

TEST_F(UserUtilsTest, TheStartOfTheGameReadsTheStoredProfileAndMakesItCurrent) {
    Saved();
    StartProfile();
    ASSERT_TRUE(CurrentUser::main());
    EXPECT_EQ(User().name, "Keeper");
    // Level 3 can only come from the stored profile, as a new one would start at level 1.
    EXPECT_EQ(User().level(), 3);
    EXPECT_EQ(User().sessionCount, 2);
}

}  // namespace
}  // namespace Kestrov::Profile::Testing
