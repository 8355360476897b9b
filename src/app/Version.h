#pragma once

namespace Kestrov {
// The program's version text, as `kestrov --version` prints it.
const char* VersionText();
}  // namespace Kestrov
