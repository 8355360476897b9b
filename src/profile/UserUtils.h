#pragma once
// Storage of the profile in the preference store: the XML text under "currentUser" and its checksum
// (decimal text) under "currentUser@", written together in one transaction so a crash leaves either
// the old pair or the new pair, never a text with another text's checksum.
//
// A stored text that does not match its checksum (edited or damaged), is not stored as text, or whose
// checksum is there without it, is not used: the whole store is set aside untouched (a SQLite file
// keeps its bytes under a dated name), a new empty profile is used, and the new store keeps the text
// under "currentUser.rejected" so the next save does not destroy it.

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
        std::string text;      // The stored text (empty when missing).
        std::string setAside;  // Where the damaged store went (set by `ReadProfileFromDevice`).
    };

    // The profile's stored text: indented XML without a declaration.
    static std::string ProfileText(const CurrentUser& user);

    // Writes text and checksum in one transaction of the current world's store.
    static Engine::Result<void> WriteProfileOnDevice(const CurrentUser& user);
    static Engine::Result<void> WriteProfileOnDevice(const CurrentUser& user, Engine::PreferenceStore& store);
    // The stored profile, or a new one when there is none or it is damaged. A damaged store is set
    // aside, its text kept under `rejectedSaveKey` of the new one (flushed at once), and a warning
    // names the problem and where the store went.
    static std::shared_ptr<CurrentUser> ReadProfileFromDevice();
    static StoredProfile ReadProfileFromDevice(Engine::PreferenceStore& store);
    // Looks at what is stored without changing anything.
    static StoredProfile InspectStoredProfile(const Engine::PreferenceStore& store);
    // Deletes the profile text and its checksum (a checksum left alone would read as damage).
    static Engine::Result<void> RemoveProfileFromDevice();
};

}  // namespace Kestrov::Profile
