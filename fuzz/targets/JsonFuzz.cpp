// The JSON reader, with its round trip: what the writer makes of a value it read reads back to a value
// that writes the same text.
#include "FuzzTarget.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(Json) {
    auto value = Kit::JSONUtility::Read(Fuzz::AsText(data, size));
    if (!value) return;
    const std::string written = Kit::JSONUtility::Serialize(value.value());
    auto again = Kit::JSONUtility::Read(written);
    KESTROV_FUZZ_CHECK(again.ok(), "written JSON does not read back: " + written);
    KESTROV_FUZZ_CHECK(Kit::JSONUtility::Serialize(again.value()) == written, "JSON reads back different: " + written);
}
