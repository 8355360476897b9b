// `kestrov play` in a real window on a virtual display (xvfb-run): a scripted input run clicks
// through the launch menu, the level list and a level popup, saves screenshots, and the test checks
// pixels of each. Skipped when the program was built without its window front end or when Xvfb is
// not installed (bash scripts/install-deps.sh --with-test-tools).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24- or 32-bit uncompressed (or bit-field) BMP as SDL writes it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // Top row first.

    static Bitmap Read(const fs::path& file) {
        Bitmap bitmap;
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24);
        };
        if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return bitmap;
        const uint32_t offset = u32(10);
        const int width = static_cast<int32_t>(u32(18));
        const int rawHeight = static_cast<int32_t>(u32(22));
        const int bits = d[28] | d[29] << 8;
        if (bits != 32 && bits != 24) return bitmap;
        const int height = std::abs(rawHeight);
        const size_t stride = ((static_cast<size_t>(width) * bits / 8) + 3) / 4 * 4;
        if (d.size() < offset + stride * height) return bitmap;
        bitmap.width = width;
        bitmap.height = height;
        bitmap.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int row = rawHeight > 0 ? height - 1 - y : y;
            for (int x = 0; x < width; ++x) {
                const size_t at = offset + row * stride + static_cast<size_t>(x) * (bits / 8);
                bitmap.pixels[static_cast<size_t>(y) * width + x] = {d[at + 2], d[at + 1], d[at]};
            }
        }
        return bitmap;
    }
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

::testing::AssertionResult Near(const Bitmap& image, int x, int y, uint32_t expected, int tolerance = 14) {
    if (image.width == 0) return ::testing::AssertionFailure() << "no image";
    const Rgb p = image.At(x, y);
    const Rgb e{static_cast<int>(expected >> 16 & 0xFF), static_cast<int>(expected >> 8 & 0xFF),
                static_cast<int>(expected & 0xFF)};
    if (std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance &&
        std::abs(p.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is #%02x%02x%02x, expected #%06x", x, y, p.r, p.g, p.b,
                  static_cast<unsigned>(expected));
    return ::testing::AssertionFailure() << text;
}

// How many pixels of a row segment are close to a colour.
int CountNear(const Bitmap& image, int y, int x0, int x1, uint32_t colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Near(image, x, y, colour, 40) ? 1 : 0;
    return n;
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (!HaveXvfb())
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The shipped content (its level catalogue has more than twelve levels).
        content = fs::path(KESTROV_FIXTURES_DIR).parent_path().parent_path() / "content";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs the program on a virtual display with the script; the exit code.
    int Play(const std::string& script) {
        std::ofstream(dir / "input.txt") << script;
        std::ostringstream command;
        // Leak checking stays with the in-process tests: the display libraries SDL loads (D-Bus, X11)
        // keep allocations until exit that a sanitizer build would report as the program's.
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                << "KESTROV_CONTENT='" << content.string() << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
                << "' XDG_DATA_HOME='" << dir.string() << "' "
                << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << KESTROV_BINARY
                << "' play --size 540x960"
                << " --input-script '" << (dir / "input.txt").string() << "' --screenshots '" << dir.string()
                << "' >'" << (dir / "output.txt").string() << "' 2>&1";
        // The program itself ends with 0, 1 (a failed expectation) or 2 (no window); anything else
        // came from the virtual display failing to start (seen once under heavy load): try once more.
        for (int attempt = 0;; ++attempt) {
            const int status = std::system(command.str().c_str());
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if ((code >= 0 && code <= 2) || attempt == 1) return code;
        }
    }
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    fs::path content;
};

TEST_F(WindowTest, TheLaunchMenuTheLevelListAndALevelPopupAreDrawn) {
    // 540 x 960 pixels show 9 x 16 interface units: 60 pixels per unit, the centre at (270, 480).
    const int code = Play(
        "wait 30\n"
        "screenshot launch.bmp\n"
        "expect-page LaunchMenu\n"
        "click 270 528\n"  // Play, 0.8 units below the centre.
        "wait 40\n"
        "expect-page LevelList\n"
        "screenshot list.bmp\n"
        "click 90 234\n"  // Level 1: first column, first row of the grid.
        "wait 30\n"
        "expect-page LevelSelectedPopup\n"
        "screenshot popup.bmp\n"
        "back\n"
        "wait 30\n"
        "expect-page LevelList\n"
        "quit\n");
    ASSERT_EQ(code, 0) << Output();

    const Bitmap launch = Bitmap::Read(dir / "launch.bmp");
    ASSERT_EQ(launch.width, 540) << Output();
    ASSERT_EQ(launch.height, 960);
    EXPECT_TRUE(Near(launch, 5, 300, 0x2B1B4A)) << "the launch menu's background";
    EXPECT_TRUE(Near(launch, 150, 528, 0x43A047)) << "the Play button";
    EXPECT_GT(CountNear(launch, 170, 80, 460, 0xFFD54F), 40) << "the gold title text";
    EXPECT_TRUE(Near(launch, 84, 350, 0xE53935, 30)) << "the red chip";

    const Bitmap list = Bitmap::Read(dir / "list.bmp");
    ASSERT_EQ(list.width, 540);
    EXPECT_TRUE(Near(list, 5, 300, 0x17324D)) << "the level list's background";
    EXPECT_TRUE(Near(list, 400, 20, 0x0F2336)) << "the header bar";
    EXPECT_TRUE(Near(list, 115, 234, 0xFFCC80, 24)) << "the first level button";
    EXPECT_TRUE(Near(list, 115 + 120 * 3, 234 + 132 * 2, 0xFFCC80, 24)) << "level 12: last column, third row";
    EXPECT_GT(CountNear(list, 54, 200, 340, 0xFFFFFF), 10) << "the white title text";

    const Bitmap popup = Bitmap::Read(dir / "popup.bmp");
    ASSERT_EQ(popup.width, 540);
    EXPECT_TRUE(Near(popup, 60, 480, 0xFFF3D6)) << "the popup's box";
    EXPECT_FALSE(Near(popup, 5, 300, 0x17324D)) << "the list is dimmed behind the popup";
}

TEST_F(WindowTest, AFailedExpectationEndsTheRunWithAnError) {
    EXPECT_EQ(Play("wait 5\nexpect-page Field\n"), 1) << Output();
    EXPECT_NE(Output().find("expected the page \"Field\""), std::string::npos) << Output();
}

}  // namespace
