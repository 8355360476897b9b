/*
 * Carries a simulated run from its setup and result to text and back, then checks a replay against
 * it. From gathers the record, ToText writes it, Parse reads it, ReplaySetup turns it into a new
 * setup, and Differences compares the new result with the stored one. ToText and Parse share one
 * line format, so a change to an item in one needs the same change in the other. The order of the
 * move, chain and use lines is the order of play, while the other items may stand in any order
 * after the header.
 */
#include "app/SimRecording.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace Kestrov::App {

namespace {

// Seventeen significant digits are enough for a double to be read back as exactly the same value.
// Fewer could shift a step or a move's game time slightly, and the replay would no longer run on
// the recorded numbers.
std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Accepts both "\n" and "\r\n" endings by dropping one carriage return per line. A final newline
// yields one empty last entry, which is removed: "a\nb\n" gives two lines. Only one is removed, so
// a blank line that really ends a picture survives: "a\n\n" gives "a" and an empty line. Empty
// text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == text.size()) break;
        start = end + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

// FNV-1a: each byte is xored in first and then multiplied, wrapping at 64 bits. The bytes are
// taken as unsigned, since a negative char would be sign-extended and change the upper bits of the
// hash. Changing the constants or the order makes the fingerprints in saved records useless.
uint64_t SimRecording::Fingerprint(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Level 3, run 12 gives "level003-run00012.txt". The zero padding makes names sort in number order
// up to level 999 and run 99999; larger numbers just make the name longer.
std::string SimRecording::FileName(int level, int run) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "level%03d-run%05d.txt", level, run);
    return buffer;
}

SimRecording SimRecording::From(const SimRunSetup& setup, const SimRunResult& result) {
    SimRecording record;
    record.level = setup.level;
    record.file = setup.file;
    record.documentPrint = Fingerprint(setup.document);
    record.platformSeed = setup.platformSeed;
    record.kitSeed = setup.kitSeed;
    record.playerSeed = setup.playerSeed;
    record.ai = setup.ai;
    record.stepSeconds = setup.stepSeconds;
    record.gameSecondsLimit = setup.gameSecondsLimit;
    record.acceptOffers = setup.acceptOffers;
    record.boosters = setup.boosters;
    record.useBoosters = setup.useBoosters;
    record.moves = result.moves;
    record.result = result;
    // The moves are kept in the record's own list, which ToText and ReplaySetup use, so the copy
    // inside the result is dropped.
    record.result.moves.clear();
    return record;
}

// The setup points at this record's moves instead of copying them, so the record must outlive the
// setup and its moves must not change meanwhile. The document is taken as given: its fingerprint
// is not compared with documentPrint here, so a caller that needs the same document has to compare
// them.
SimRunSetup SimRecording::ReplaySetup(const std::string& document) const {
    SimRunSetup setup;
    setup.level = level;
    setup.file = file;
    setup.document = document;
    setup.platformSeed = platformSeed;
    setup.kitSeed = kitSeed;
    setup.playerSeed = playerSeed;
    setup.ai = ai;
    setup.stepSeconds = stepSeconds;
    setup.gameSecondsLimit = gameSecondsLimit;
    setup.acceptOffers = acceptOffers;
    setup.boosters = boosters;
    setup.useBoosters = useBoosters;
    // Differences compares the final pictures, so the replay has to keep its own.
    setup.keepPicture = true;
    setup.replay = &moves;
    return setup;
}

std::string SimRecording::ToText() const {
    std::string text = std::string(kHeader) + "\n";
    text += "level " + std::to_string(level) + "\n";
    text += "file " + file + "\n";
    char print[32];
    std::snprintf(print, sizeof print, "%016" PRIx64, documentPrint);
    text += std::string("document ") + print + "\n";
    text += "seeds " + std::to_string(platformSeed) + " " + std::to_string(kitSeed) + " " +
            std::to_string(playerSeed) + "\n";
    text += std::string("ai ") + SimAIName(ai) + "\n";
    text += "step " + Number(stepSeconds) + "\n";
    text += "limit " + Number(gameSecondsLimit) + "\n";
    text += std::string("offers ") + (acceptOffers ? "1" : "0") + "\n";
    for (const std::string& booster : boosters) text += "booster " + booster + "\n";
    // Written only when set; Parse leaves the flag false when the line is absent.
    if (useBoosters) text += "use-boosters 1\n";
    // The kind of a move is told by its filled fields, tested in this order: a booster name makes
    // a "use" line, a chain of cells a "chain" line, and anything else a plain "move". A move from
    // (2,3) to (2,4) at 1.5 s becomes "move 2 3 2 4 1.5".
    for (const SimMove& move : moves) {
        if (!move.booster.empty()) {
            text += "use " + move.booster + " " + std::to_string(move.from.x) + " " + std::to_string(move.from.y) +
                    " " + Number(move.gameTime) + "\n";
            continue;
        }
        if (!move.chain.empty()) {
            text += "chain " + Number(move.gameTime) + " " + std::to_string(move.chain.size());
            for (Kit::int2 cell : move.chain) text += " " + std::to_string(cell.x) + " " + std::to_string(cell.y);
            text += "\n";
            continue;
        }
        text += "move " + std::to_string(move.from.x) + " " + std::to_string(move.from.y) + " " +
                std::to_string(move.to.x) + " " + std::to_string(move.to.y) + " " + Number(move.gameTime) +
                "\n";
    }
    text += std::string("result ") + SimOutcomeName(result.outcome) + "\n";
    text += "stars " + std::to_string(result.stars) + "\n";
    text += "score " + std::to_string(result.score) + "\n";
    text += "moves " + std::to_string(result.movesUsed) + " " + std::to_string(result.movesLeft) + "\n";
    text += "seconds " + Number(result.gameSeconds) + "\n";
    // The line count goes first because picture lines are free text and could look like items. A
    // picture "ab\ncd\n" is written as 2 lines, and Parse puts a newline after each, giving back
    // the same text for Differences to compare.
    const std::vector<std::string> picture = SplitLines(result.picture);
    text += "picture " + std::to_string(picture.size()) + "\n";
    for (const std::string& line : picture) text += line + "\n";
    return text;
}

// Reads the items in one pass and stops at the first bad line with its number. A repeated single
// item overwrites the earlier one, while boosters and moves are added to their lists. The header
// must match exactly, version number included.
Engine::Result<SimRecording> SimRecording::Parse(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || lines[0] != kHeader)
        return Engine::Error{std::string("not a simulator record: the first line is not \"") + kHeader +
                             "\""};
    SimRecording record;
    bool seenLevel = false, seenSeeds = false, seenResult = false, seenDocument = false;
    auto bad = [](size_t line, const std::string& what) {
        return Engine::Error{"line " + std::to_string(line + 1) + ": " + what};
    };
    // A record is text: a control character (a stray carriage return, a NUL) would not be written back
    // as it was read.
    auto controlIn = [](const std::string& line) {
        // Compared as an unsigned byte, so bytes from 0x80 up, as in UTF-8 names, pass; as a
        // signed char they would be negative and count as control characters. Tabs are allowed.
        return std::any_of(line.begin(), line.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && c != '\t') || byte == 0x7F;
        });
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (controlIn(line)) return bad(i, "the line holds a control character");
        const size_t space = line.find(' ');
        // The key ends at the first space and everything after it is the value, so a file path may
        // hold spaces. Without a space the whole line is the key and the value is empty.
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream in(rest);
        if (key == "level") {
            if (!(in >> record.level)) return bad(i, "the level number is missing");
            seenLevel = true;
        } else if (key == "file") {
            record.file = rest;
        } else if (key == "document") {
            if (std::sscanf(rest.c_str(), "%" SCNx64, &record.documentPrint) != 1)
                return bad(i, "the document fingerprint is not hexadecimal");
            seenDocument = true;
        } else if (key == "seeds") {
            if (!(in >> record.platformSeed >> record.kitSeed >> record.playerSeed))
                return bad(i, "expected three seeds");
            seenSeeds = true;
        } else if (key == "ai") {
            if (rest == "best") {
                record.ai = SimAI::Best;
            } else if (rest == "random") {
                record.ai = SimAI::Random;
            } else {
                return bad(i, "unknown player \"" + rest + "\"");
            }
        } else if (key == "step") {
            if (!(in >> record.stepSeconds) || !(record.stepSeconds > 0))
                return bad(i, "the step must be positive");
        } else if (key == "limit") {
            if (!(in >> record.gameSecondsLimit)) return bad(i, "the limit is not a number");
        } else if (key == "offers") {
            int flag = 0;
            if (!(in >> flag)) return bad(i, "offers is not 0 or 1");
            record.acceptOffers = flag != 0;
        } else if (key == "booster") {
            // Booster names are single words, because a "use" line separates its fields by spaces.
            if (rest.empty() || rest.find(' ') != std::string::npos) return bad(i, "a booster needs one name");
            record.boosters.push_back(rest);
        } else if (key == "use-boosters") {
            int flag = 0;
            if (!(in >> flag)) return bad(i, "use-boosters is not 0 or 1");
            record.useBoosters = flag != 0;
        } else if (key == "use") {
            SimMove move;
            if (!(in >> move.booster >> move.from.x >> move.from.y >> move.gameTime))
                return bad(i, "a booster use needs a booster name, a cell and a game time");
            // A use line stores one cell, so both ends of the move are set to it.
            move.to = move.from;
            record.moves.push_back(move);
        } else if (key == "move") {
            SimMove move;
            if (!(in >> move.from.x >> move.from.y >> move.to.x >> move.to.y >> move.gameTime))
                return bad(i, "a move needs four cell coordinates and a game time");
            record.moves.push_back(move);
        } else if (key == "chain") {
            SimMove move;
            int count = 0;
            // At least one cell is needed for front() and back() below, and the upper limit keeps
            // a damaged count from building a huge list. "chain 1.5 3 0 0 1 0 1 1" is three cells
            // at 1.5 s, so from becomes (0,0) and to becomes (1,1).
            if (!(in >> move.gameTime >> count) || count < 1 || count > 1000)
                return bad(i, "a chain needs a game time and a number of cells from 1 to 1000");
            for (int cell = 0; cell < count; ++cell) {
                Kit::int2 at;
                if (!(in >> at.x >> at.y)) return bad(i, "a chain has fewer cells than its count");
                move.chain.push_back(at);
            }
            std::string extra;
            if (in >> extra) return bad(i, "a chain has more cells than its count");
            move.from = move.chain.front();
            move.to = move.chain.back();
            record.moves.push_back(move);
        } else if (key == "result") {
            // These spellings must match what SimOutcomeName writes; a new outcome needs a branch
            // here too, or its records are refused.
            if (rest == "Win") {
                record.result.outcome = SimOutcome::Win;
            } else if (rest == "Lose") {
                record.result.outcome = SimOutcome::Lose;
            } else if (rest == "Stuck") {
                record.result.outcome = SimOutcome::Stuck;
            } else {
                return bad(i, "unknown result \"" + rest + "\"");
            }
            seenResult = true;
        } else if (key == "stars") {
            if (!(in >> record.result.stars)) return bad(i, "stars is not a number");
        } else if (key == "score") {
            if (!(in >> record.result.score)) return bad(i, "score is not a number");
        } else if (key == "moves") {
            if (!(in >> record.result.movesUsed >> record.result.movesLeft))
                return bad(i, "expected moves used and left");
        } else if (key == "seconds") {
            if (!(in >> record.result.gameSeconds)) return bad(i, "seconds is not a number");
        } else if (key == "picture") {
            size_t count = 0;
            // The subtraction cannot wrap, as i is below lines.size(); what it gives is the number
            // of lines after this one.
            if (!(in >> count) || count > lines.size() - i - 1)
                return bad(i, "the picture has fewer lines than it announces");
            std::string picture;
            for (size_t k = 0; k < count; ++k) {
                if (controlIn(lines[i + 1 + k])) return bad(i + 1 + k, "the line holds a control character");
                picture += lines[i + 1 + k] + "\n";
            }
            record.result.picture = picture;
            // Skips the picture lines so they are not read as items. With the picture item at
            // index 10 and 3 lines, i becomes 13 and the loop goes on at 14.
            i += count;
        } else if (!line.empty()) {
            return bad(i, "unknown item \"" + key + "\"");
        }
    }
    // Only these four items are required. Others that are absent keep the defaults of
    // SimRecording, such as a step of 1/60 s.
    if (!seenLevel) return Engine::Error{"the record names no level"};
    if (!seenDocument) return Engine::Error{"the record has no document fingerprint"};
    if (!seenSeeds) return Engine::Error{"the record has no seeds"};
    if (!seenResult) return Engine::Error{"the record has no result"};
    return record;
}

// Each entry names the replayed value first and the recorded one second, as in "score 1200 instead
// of 1300". The game seconds are not compared, so a replay that differs only in them counts as
// ending the same. The picture is compared as a whole, without saying where it differs.
std::vector<std::string> SimRecording::Differences(const SimRunResult& replayed) const {
    std::vector<std::string> differences;
    if (replayed.outcome != result.outcome)
        differences.push_back(std::string("result ") + SimOutcomeName(replayed.outcome) + " instead of " +
                              SimOutcomeName(result.outcome));
    if (replayed.score != result.score)
        differences.push_back("score " + std::to_string(replayed.score) + " instead of " +
                              std::to_string(result.score));
    if (replayed.stars != result.stars)
        differences.push_back("stars " + std::to_string(replayed.stars) + " instead of " +
                              std::to_string(result.stars));
    if (replayed.movesUsed != result.movesUsed || replayed.movesLeft != result.movesLeft)
        differences.push_back("moves " + std::to_string(replayed.movesUsed) + "/" +
                              std::to_string(replayed.movesLeft) + " instead of " +
                              std::to_string(result.movesUsed) + "/" + std::to_string(result.movesLeft));
    if (replayed.picture != result.picture) differences.push_back("the final field differs");
    return differences;
}

}  // namespace Kestrov::App
