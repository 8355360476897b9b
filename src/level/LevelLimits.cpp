/*
 * Checks a parsed document in two passes: one counts the root elements, the other walks the
 * elements with an explicit stack and checks their number, depth and attribute lengths. Problems
 * go to the reader. A long attribute or deep nesting lets the walk go on to find more, while too
 * many elements, or a reader that should stop, end it at once.
 */
#include "level/LevelLimits.h"

#include <string>
#include <vector>

#include "level/LevelXmlReader.h"

namespace Kestrov::Level {

bool LevelLimits::CheckDocument(const pugi::xml_document& document, LevelXmlReader& reader) {
    bool within = true;
    int roots = 0;
    for (pugi::xml_node child : document.children()) {
        if (child.type() != pugi::node_element) continue;
        // Testing for exactly 2 means a third or later root adds no further report.
        if (++roots == 2) {
            reader.Report(child, "a second root element " + LevelXmlReader::Describe(child) +
                                     "; a level document has one");
            within = false;
        }
    }
    // Walked without recursion, so no nesting can exhaust the stack.
    struct Visit {
        pugi::xml_node node;
        int depth;
    };
    std::vector<Visit> pending;
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_element) pending.push_back({child, 1});
    int elements = 0;
    bool reportedDepth = false;
    while (!pending.empty()) {
        // Taking from the back visits later siblings first, so problems are not reported in
        // document order.
        const Visit visit = pending.back();
        pending.pop_back();
        if (++elements > maxElements) {
            reader.Report(visit.node,
                          "the document has more than " + std::to_string(maxElements) + " elements");
            return false;
        }
        for (pugi::xml_attribute attribute : visit.node.attributes()) {
            const size_t length = std::string_view(attribute.value()).size();
            if (length > maxAttributeBytes) {
                reader.Report(visit.node,
                              std::string("\"") + LevelXmlReader::Excerpt(attribute.name()) + "\" of " +
                                  LevelXmlReader::Describe(visit.node) + " is " + std::to_string(length) +
                                  " bytes long, more than the limit of " + std::to_string(maxAttributeBytes));
                within = false;
            }
        }
        // A root has depth 1, so depth 16 passes and 17 is reported, once per document. The
        // children of such an element are skipped, and so neither checked nor counted.
        if (visit.depth > maxDepth) {
            if (!reportedDepth)
                reader.Report(visit.node, LevelXmlReader::Describe(visit.node) + " is nested " +
                                              std::to_string(visit.depth) +
                                              " elements deep, more than the limit of " +
                                              std::to_string(maxDepth));
            reportedDepth = true;
            within = false;
            continue;
        }
        for (pugi::xml_node child : visit.node.children())
            if (child.type() == pugi::node_element) pending.push_back({child, visit.depth + 1});
        if (reader.ShouldStop()) return false;
    }
    return within;
}

}  // namespace Kestrov::Level
