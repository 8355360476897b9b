/*
 * Answers which tags a page has and which panels it shows or ignores. HasTag compares with the
 * stored tags exactly as they are, so NormaliseTags has to run first for a tag authored in lower
 * case or with blanks around it to be found.
 */
#include "ui/Page.h"

#include <algorithm>
#include <cctype>

#include "ui/CPanel.h"

namespace Kestrov::UI {

namespace {
std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only stops here; otherwise substr would get npos as its start and throw.
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
bool Contains(const std::vector<Engine::WeakRef<CPanel>>& list, const CPanel* panel) {
    return std::any_of(list.begin(), list.end(),
                       [panel](const Engine::WeakRef<CPanel>& p) { return p.get() == panel; });
}
}  // namespace

void Page::NormaliseTags() {
    for (auto& tag : tags) tag = Upper(Trim(tag));
}

bool Page::HasTag(const std::string& tag) const {
    const std::string wanted = Upper(tag);
    return std::find(tags.begin(), tags.end(), wanted) != tags.end();
}

bool Page::Shows(const CPanel* panel) const { return Contains(panels, panel); }
bool Page::Ignores(const CPanel* panel) const { return Contains(ignoring_panels, panel); }

}  // namespace Kestrov::UI
