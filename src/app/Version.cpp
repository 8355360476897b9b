/*
 * Holds the one text that main gives to --version.
 */
#include "app/Version.h"

namespace Kestrov {
const char* VersionText() { return "kestrov 0.1"; }
}  // namespace Kestrov
