#pragma once
// The window tests' screenshot reader under the name some tests use.

#include "frontend/WindowPixels.h"

namespace Kestrov::FrontendTests {

using Testing::Bitmap;
using Testing::Rgb;

}  // namespace Kestrov::FrontendTests

namespace Kestrov::WindowPictures {

using Testing::Bitmap;
using Testing::Rgb;

}  // namespace Kestrov::WindowPictures
