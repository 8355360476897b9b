#pragma once
// Window play-throughs: `kestrov play` run on a virtual display with an input script, a screenshot
// read back as pixels (the BMP SDL writes), the field's place on it as `report field` gives it, and
// the last value a script reported under a name; and the fixture that gives each test its folder.

#include <cstdint>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/WindowPixels.h"

namespace Kestrov::WindowTesting {

namespace fs = std::filesystem;

using Testing::Bitmap;
using Testing::Rgb;

// The field's place as `report field` gives it: columns, rows, a cell's pixels, the bottom-left
// cell's centre.
struct Board {
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;
    float X(int column) const { return x0 + column * cell; }
    float Y(int row) const { return y0 - row * cell; }
    // Pixels of the cell close to a colour.
    int Count(const Bitmap& image, int column, int row, uint32_t colour, int tolerance = 30) const {
        int n = 0;
        const int half = static_cast<int>(cell / 2);
        for (int y = static_cast<int>(Y(row)) - half; y < static_cast<int>(Y(row)) + half; ++y)
            for (int x = static_cast<int>(X(column)) - half; x < static_cast<int>(X(column)) + half; ++x)
                n += image.Near(x, y, colour, tolerance);
        return n;
    }
    // The plain chip colour at a cell's centre (a little below it), or -1.
    int ChipColour(const Bitmap& image, int column, int row) const {
        static constexpr uint32_t colours[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};
        for (int c = 0; c < 6; ++c)
            if (image.Near(static_cast<int>(X(column)), static_cast<int>(Y(row) + cell * 0.12f), colours[c],
                           30))
                return c;
        return -1;
    }
};

// Runs `kestrov play --size 540x960 ARGUMENTS --input-script DIR/input.txt` under xvfb-run with its
// data in DIR, its screenshots in DIR and its output in DIR/output.txt; the exit code. A run the
// virtual display failed to start is tried once more.
inline int PlayInWindow(const fs::path& dir, const std::string& arguments, const std::string& content,
                        const std::string& program) {
    std::ostringstream command;
    command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "KESTROV_NTP_SERVERS=127.0.0.1:9 "
            << "KESTROV_CONTENT='" << content << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
            << "' XDG_DATA_HOME='" << dir.string() << "' "
            << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << program << "' play --size 540x960 "
            << arguments << " --input-script '" << (dir / "input.txt").string() << "' --screenshots '"
            << dir.string() << "' >'" << (dir / "output.txt").string() << "' 2>&1";
    for (int attempt = 0;; ++attempt) {
        const int status = std::system(command.str().c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if ((code >= 0 && code <= 2) || attempt == 1) return code;
    }
}

// Why a play-through cannot run here ("" when it can): no window front end, or no xvfb-run.
inline std::string WhyNoWindow() {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
    return "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        return "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
    return "";
#endif
}

// A fresh, empty folder for a play-through's files: kestrov-NAME-PID under the temporary folder.
inline fs::path FreshPlayFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("kestrov-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The rows of a `report board`, top row first.
inline std::vector<std::string> BoardRows(const std::string& board) {
    std::vector<std::string> rows;
    std::string row;
    for (char c : board + "/") {
        if (c == '/') {
            rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    return rows;
}

inline std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line, value;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) value = line.substr(name.size() + 1);
    return value;
}

// The fixture of a window play-through: skipped without the window front end or Xvfb; a fresh
// folder `dir` for the program's data, script, screenshots and output, removed afterwards.
class WindowPlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = WhyNoWindow(); !why.empty()) GTEST_SKIP() << why;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = FreshPlayFolder(std::string(test->test_suite_name()) + "-" + test->name());
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // What the last run printed.
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The field's place as the script's last `report field` gave it.
    Board Field() const {
        Board board;
        std::istringstream(Reported(Output(), "field")) >> board.columns >> board.rows >> board.cell >>
            board.x0 >> board.y0;
        return board;
    }

    fs::path dir;
};
// A chain of three touching cells of one colour on a reported board ("report board": top row
// first, rows split by '/'), as (column, row) with row 0 at the bottom; false when none shows.
inline bool FindChainOfThree(const std::string& board, std::vector<std::pair<int, int>>& chain) {
    const std::vector<std::string> rows = BoardRows(board);
    const int height = static_cast<int>(rows.size());
    auto colour = [&](int column, int r) -> char {
        if (r < 0 || r >= height || column < 0) return 0;
        const std::string& line = rows[static_cast<size_t>(height - 1 - r)];
        if (column >= static_cast<int>(line.size())) return 0;
        const char c = line[static_cast<size_t>(column)];
        return c >= '0' && c <= '5' ? c : 0;
    };
    const std::pair<int, int> sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < static_cast<int>(rows[0].size()); ++c) {
            const char first = colour(c, r);
            if (!first) continue;
            for (auto [dx, dy] : sides) {
                if (colour(c + dx, r + dy) != first) continue;
                for (auto [ex, ey] : sides) {
                    const int x3 = c + dx + ex, y3 = r + dy + ey;
                    if ((x3 == c && y3 == r) || colour(x3, y3) != first) continue;
                    chain = {{c, r}, {c + dx, r + dy}, {x3, y3}};
                    return true;
                }
            }
        }
    return false;
}

// The script of a press on the first cell of `chain` and moves through the others in steps of a
// quarter cell, one frame apart, still pressed on the last cell (a picture may follow before the
// release). `board` is any field place with X(column) and Y(row) in pixels.
template <class FieldPlace>
std::string ChainDragScript(const FieldPlace& board, const std::vector<std::pair<int, int>>& chain) {
    std::ostringstream drag;
    drag << "press " << board.X(chain[0].first) << " " << board.Y(chain[0].second) << "\nwait 2\n";
    for (size_t k = 1; k < chain.size(); ++k) {
        const float x0 = board.X(chain[k - 1].first), y0 = board.Y(chain[k - 1].second);
        const float x1 = board.X(chain[k].first), y1 = board.Y(chain[k].second);
        for (int i = 1; i <= 4; ++i)
            drag << "move " << x0 + (x1 - x0) * i / 4 << " " << y0 + (y1 - y0) * i / 4 << "\nwait 1\n";
    }
    return drag.str();
}

}  // namespace Kestrov::WindowTesting
