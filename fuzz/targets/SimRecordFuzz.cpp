// What the programs read from the command line's files: the window's input script and the simulator's
// run records (--replay), whose text form reads back the same.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "app/PlayScript.h"
#include "app/SimRecording.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(SimRecord) {
    auto record = App::SimRecording::Parse(std::string(Fuzz::AsText(data, size)));
    if (!record) return;
    const std::string written = record.value().ToText();
    auto again = App::SimRecording::Parse(written);
    KESTROV_FUZZ_CHECK(again.ok(), "a written run record does not read back: " + again.error());
    KESTROV_FUZZ_CHECK(again.value().ToText() == written, "a run record reads back different");
}
