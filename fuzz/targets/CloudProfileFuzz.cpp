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

KESTROV_FUZZ_TARGET(CloudProfile) {
    Fuzz::FuzzWorld world;
    const std::string_view text = Fuzz::AsText(data, size);
    (void)Profile::FriendUser::ReadJSON(text);
    auto user = Profile::CurrentUser::DeserializeJSON(text);
    if (!user) return;
    const std::string written = user.value()->SerializeJSON();
    auto again = Profile::CurrentUser::DeserializeJSON(written);
    KESTROV_FUZZ_CHECK(again.ok(), "written cloud JSON does not read back: " + written);
    KESTROV_FUZZ_CHECK(again.value()->SerializeJSON() == written, "cloud JSON reads back different");
}
