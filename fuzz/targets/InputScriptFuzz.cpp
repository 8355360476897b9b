// What the programs read from the command line's files: the window's input script and the simulator's
// run records (--replay), whose text form reads back the same.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "app/PlayScript.h"
#include "app/SimRecording.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(InputScript) {
    Fuzz::FuzzWorld world;
    (void)App::PlayScript::Parse(std::string(Fuzz::AsText(data, size)), "fuzz.txt");
}
