#pragma once
// Storage of the profile in the preference store: the XML text under "currentUser" and its checksum
// (decimal text) under "currentUser@", written together in one transaction so a crash leaves either
// the old pair or the new pair, never a text with another text's checksum.
//
// A stored text that does not match its checksum (edited or damaged) is not used: a new empty profile
// is, and the text is first copied under "currentUser.rejected" so the next save does not destroy it
// (a later rejected text replaces an earlier one there).

#include <memory>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Result.h"

namespace Kestrov::Profile {

class CurrentUser;

class UserUtils {
public:
    static constexpr const char* userSaveKey = "currentUser";
    static constexpr const char* userCheckSumKey = "currentUser@";
    static constexpr const char* rejectedSaveKey = "currentUser.rejected";

    struct StoredProfile {
        enum class Status {
            Missing,   // No profile is stored.
            Loaded,    // The stored text matched its checksum and read.
            Rejected,  // The stored text is damaged: `problem` says how.
        };
        Status status = Status::Missing;
        std::shared_ptr<CurrentUser> user;  // The stored profile, or a new empty one.
        std::string problem;
        std::string text;  // The stored text (empty when missing).
    };

    // The profile's stored text: indented XML without a declaration.
    static std::string ProfileText(const CurrentUser& user);

    // Writes text and checksum in one transaction of the current world's store.
    static Engine::Result<void> WriteProfileOnDevice(const CurrentUser& user);
    static Engine::Result<void> WriteProfileOnDevice(const CurrentUser& user, Engine::PreferenceStore& store);
    // The stored profile, or a new one when there is none or it is damaged. A damaged text is kept
    // under `rejectedSaveKey` (flushed at once) and a warning names the problem.
    static std::shared_ptr<CurrentUser> ReadProfileFromDevice();
    static StoredProfile ReadProfileFromDevice(Engine::PreferenceStore& store);
    // Looks at what is stored without changing anything.
    static StoredProfile InspectStoredProfile(const Engine::PreferenceStore& store);
    // Deletes the profile text (the checksum key stays, as it always has).
    static Engine::Result<void> RemoveProfileFromDevice();
};

}  // namespace Kestrov::Profile
