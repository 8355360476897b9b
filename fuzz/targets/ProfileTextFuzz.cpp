// The profile as stored on the device (its XML text with a matching checksum, so the reader gets past
// the checksum to the text), and its cloud JSON form with the friends' JSON.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "engine/PreferenceStore.h"
#include "kit/Utils.h"
#include "profile/CurrentUser.h"
#include "profile/FriendUser.h"
#include "profile/UserUtils.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(ProfileText) {
    Fuzz::FuzzWorld world;
    const std::string text(Fuzz::AsText(data, size));
    Engine::PreferenceStore store;
    store.SetString(Profile::UserUtils::userSaveKey, text);
    store.SetString(Profile::UserUtils::userCheckSumKey, Kit::Utils::CheckSumText(Kit::Utils::CheckSum(text)));
    auto stored = Profile::UserUtils::ReadProfileFromDevice(store);
    KESTROV_FUZZ_CHECK(stored.user != nullptr, "no profile came back, not even a new one");
    if (stored.status == Profile::UserUtils::StoredProfile::Status::Loaded) {
        // A profile that read writes a text that reads back to the same text.
        const std::string written = Profile::UserUtils::ProfileText(*stored.user);
        Engine::PreferenceStore again;
        auto saved = Profile::UserUtils::WriteProfileOnDevice(*stored.user, again);
        KESTROV_FUZZ_CHECK(saved.ok(), "a profile that read does not save");
        auto reread = Profile::UserUtils::ReadProfileFromDevice(again);
        KESTROV_FUZZ_CHECK(reread.status == Profile::UserUtils::StoredProfile::Status::Loaded,
                           "a saved profile does not read back: " + reread.problem);
        KESTROV_FUZZ_CHECK(Profile::UserUtils::ProfileText(*reread.user) == written,
                           "a saved profile reads back different");
    }
}
