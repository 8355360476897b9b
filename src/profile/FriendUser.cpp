/*
 * Turns a backend record into a FriendUser, or into an error that says what is wrong. ReadJSON
 * checks size, syntax, required members and then each score, and DeserializeJSON wraps it for
 * callers that need only a pointer, logging the error and returning null.
 */
#include "profile/FriendUser.h"

#include <charconv>

#include "engine/Log.h"
#include "kit/JSONUtility.h"
#include "profile/CurrentUser.h"

namespace Kestrov::Profile {

Engine::Result<std::shared_ptr<FriendUser>> FriendUser::ReadJSON(std::string_view text) {
    // A friend's record holds their cloud profile's scores, so it is bounded as that is.
    if (text.size() > CurrentUser::maximumCloudBytes)
        return Engine::Error{"friend record: the text is " + std::to_string(text.size()) +
                             " bytes, more than the limit of " + std::to_string(CurrentUser::maximumCloudBytes)};
    auto read = Kit::JSONUtility::Read(text);
    if (!read) return Engine::Error{"friend record: " + read.error()};
    const Kit::JSONValue& root = read.value();
    if (!root.IsMap()) return Engine::Error{"friend record: the text is not a JSON object"};
    // Only the type is checked, so an empty text passes. This runs before the user is created,
    // which lets the score errors below name the user's id.
    for (const char* member : {"userID", "fbID", "name"})
        if (!root.Get(member).IsString())
            return Engine::Error{std::string("friend record: \"") + member + "\" is missing or not a text"};
    auto user = std::make_shared<FriendUser>();
    user->userID = root.Get("userID").AsString();
    user->facebookID = root.Get("fbID").AsString();
    user->name = root.Get("name").AsString();
    // One bad score member rejects the whole record, so no partly filled friend is returned.
    for (const auto& [member, value] : root.Get("score").AsMap()) {
        int number = 0;
        auto [end, error] = std::from_chars(member.data(), member.data() + member.size(), number);
        // The number must use up the entire member name: "12" is level 12, while "12a" is refused.
        // "7" and "07" give the same level, and the one visited later wins.
        if (error != std::errc() || end != member.data() + member.size() || member.empty())
            return Engine::Error{"friend record " + user->userID + ": score member \"" + member +
                                 "\" is not a level number"};
        const int64_t score = value.AsInt();
        // The range check comes before the cast to int, so a larger number is refused instead of
        // being stored as a different score.
        if (!value.IsInt() || score < INT32_MIN || score > INT32_MAX)
            return Engine::Error{"friend record " + user->userID + ": the score of level " + member +
                                 " is not a whole number within 32 bits"};
        user->sessions[number].bestScore = static_cast<int>(score);
    }
    return user;
}

std::shared_ptr<FriendUser> FriendUser::DeserializeJSON(std::string_view text) {
    auto user = ReadJSON(text);
    if (!user) {
        Engine::LogError(user.error());
        return nullptr;
    }
    return std::move(user.value());
}

}  // namespace Kestrov::Profile
