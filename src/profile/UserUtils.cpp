/*
 * Saves the profile as XML text with a checksum and decides on reading whether the stored pair can
 * be used. `InspectStoredProfile` does the judging without writing; `ReadProfileFromDevice` acts
 * on a rejection by moving the store aside first and then keeping the rejected text in the new
 * one. Each outcome carries a user, so loading continues with a new profile even when the stored
 * one is damaged or the rescue steps fail.
 */
#include "profile/UserUtils.h"

#include <pugixml.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/World.h"
#include "kit/Utils.h"
#include "profile/CurrentUser.h"

namespace Kestrov::Profile {

// The checksum covers these exact bytes, indentation included. Reading checks the stored bytes
// rather than a fresh serialization, so profiles saved under another layout still match.
std::string UserUtils::ProfileText(const CurrentUser& user) {
    pugi::xml_document document;
    user.Serialize(document);
    std::ostringstream text;
    document.save(text, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text.str();
}

Engine::Result<void> UserUtils::WriteProfileOnDevice(const CurrentUser& user) {
    return WriteProfileOnDevice(user, Engine::World::Current().preferences());
}

Engine::Result<void> UserUtils::WriteProfileOnDevice(const CurrentUser& user,
                                                     Engine::PreferenceStore& store) {
    // Text and checksum come from one serialization, made before the transaction opens, so both
    // keys describe the same state of the user.
    const std::string text = ProfileText(user);
    const std::string checkSum = Kit::Utils::CheckSumText(Kit::Utils::CheckSum(std::string_view(text)));
    return store.Transaction([&](Engine::PreferenceStore& s) {
        s.SetString(userSaveKey, text);
        s.SetString(userCheckSumKey, checkSum);
    });
}

UserUtils::StoredProfile UserUtils::InspectStoredProfile(const Engine::PreferenceStore& store) {
    StoredProfile stored;
    // Fills the shared result and returns a copy of it; whatever `stored.text` holds by then goes
    // along, which is how the caller gets the text to keep.
    auto reject = [&](std::string problem) {
        stored.status = StoredProfile::Status::Rejected;
        stored.problem = std::move(problem);
        stored.user = CurrentUser::Create();
        return stored;
    };
    const std::optional<Engine::PreferenceValue> text = store.GetValue(userSaveKey);
    const std::optional<Engine::PreferenceValue> sum = store.GetValue(userCheckSumKey);
    if (!text) {
        // A checksum whose text is gone is damage (a key name changed on disk), not a new player.
        if (sum) return reject("the stored profile's checksum is there but its text is not");
        // The status stays `Missing`, its default: neither key exists, so this is a new player and
        // nothing is set aside.
        stored.user = CurrentUser::Create();
        return stored;
    }
    // Must come before the checks below, since each rejection from here on relies on the text
    // being recorded already.
    stored.text = text->text;  // Kept byte for byte whatever its stored type.
    if (text->type != Engine::PreferenceType::String)
        return reject("the stored profile is not stored as text (type " +
                      std::to_string(static_cast<int>(text->type)) + ")");
    if (!sum) return reject("the stored profile has no checksum");
    if (sum->type != Engine::PreferenceType::String)
        return reject("the stored profile's checksum is not stored as text (type " +
                      std::to_string(static_cast<int>(sum->type)) + ")");
    const std::string expected =
        Kit::Utils::CheckSumText(Kit::Utils::CheckSum(std::string_view(stored.text)));
    const std::string& checkSum = sum->text;
    if (checkSum != expected)
        return reject("the stored profile does not match its checksum (stored " + checkSum + ", text gives " +
                      expected + ")");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(stored.text.data(), stored.text.size());
    if (!parsed)
        return reject("the stored profile is not XML: " + std::string(parsed.description()) + " at byte " +
                      std::to_string(parsed.offset));
    // A matching checksum proves only that the bytes are unchanged; a text that parses but can't
    // be read as a profile is still rejected, with the reader's own error as the problem.
    auto user = CurrentUser::Deserialize(document.document_element());
    if (!user) return reject(user.error());
    stored.status = StoredProfile::Status::Loaded;
    stored.user = std::move(user.value());
    return stored;
}

UserUtils::StoredProfile UserUtils::ReadProfileFromDevice(Engine::PreferenceStore& store) {
    StoredProfile stored = InspectStoredProfile(store);
    if (stored.status != StoredProfile::Status::Rejected) return stored;
    // The damaged store is not written into: it goes aside whole, and the new store keeps a copy of
    // the rejected text so the next save does not hide it.
    auto aside = store.SetAside("profile: " + stored.problem);
    if (aside) {
        stored.setAside = aside.value();
        Engine::LogWarning("profile: " + stored.problem + "; the damaged store was moved aside whole to " +
                           aside.value() + ", a new profile is used and the stored text is kept under \"" +
                           rejectedSaveKey + "\"");
    } else {
        Engine::LogError("profile: " + stored.problem + "; the damaged store could not be moved aside (" +
                         aside.error() + "); a new profile is used and the stored text is kept under \"" +
                         rejectedSaveKey + "\"");
    }
    // Nothing to keep, for example when only the checksum was left.
    if (stored.text.empty()) return stored;
    auto kept =
        store.Transaction([&](Engine::PreferenceStore& s) { s.SetString(rejectedSaveKey, stored.text); });
    // A failure here is only logged; the caller still gets the new profile.
    if (!kept) Engine::LogError("profile: the rejected text could not be kept: " + kept.error());
    return stored;
}

// Drops the status and problem; a caller that must tell a new player from a rejected profile needs
// the other overload.
std::shared_ptr<CurrentUser> UserUtils::ReadProfileFromDevice() {
    return ReadProfileFromDevice(Engine::World::Current().preferences()).user;
}

Engine::Result<void> UserUtils::RemoveProfileFromDevice() {
    // One transaction for both keys, so an interrupted removal can't leave half of the pair
    // behind.
    return Engine::World::Current().preferences().Transaction([](Engine::PreferenceStore& s) {
        s.DeleteKey(userSaveKey);
        s.DeleteKey(userCheckSumKey);
    });
}

}  // namespace Kestrov::Profile
