/*
 * Names the automatic player, giving "best" for anything but Random.
 */
#include "app/SimRunSetup.h"

namespace Kestrov::App {

const char* SimAIName(SimAI ai) { return ai == SimAI::Random ? "random" : "best"; }

}  // namespace Kestrov::App
