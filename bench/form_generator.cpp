/*
 * Builds large form modules from a sample form. The sample is split into a head, the repeated
 * top-level objects and a tail. Names of the repeated objects, and references to them, get a "@"
 * marker. Copies of the repeated part are appended with "@" set to "_0", "_1" and so on until the
 * requested size is reached. ReadText supplies the sample text.
 */
#include "form_generator.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so a replacement that contains `from` is not
    // rewritten again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The value of attribute `name` in `line`, or empty.
std::string AttributeOf(const std::string& line, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    const size_t begin = at + key.size();
    // Without a closing quote, find gives npos and substr takes the rest of the line.
    return line.substr(begin, line.find('"', begin) - begin);
}

}  // namespace

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string GenerateForm(const std::string& sample, size_t bytes, const std::string& moduleName) {
    // Top-level children of the form module are the lines indented by six blanks.
    static const char* kRepeated[] = {"<Block ", "<Canvas ", "<LOV ", "<RecordGroup ",
                                      "<ProgramUnit "};
    std::istringstream in(sample);
    std::string head, repeated, tail;
    std::vector<std::string> names;
    bool inRepeated = false;
    for (std::string line; std::getline(in, line);) {
        // Index 7 follows the '<' at index 6, and a '/' there marks a closing tag.
        const bool topLevel = line.rfind("      <", 0) == 0 && line[7] != '/';
        if (topLevel) {
            inRepeated = std::any_of(std::begin(kRepeated), std::end(kRepeated),
                                     [&](const char* tag) { return line.find(tag) == 6; });
            if (inRepeated)
                names.push_back(AttributeOf(line, "Name"));
        }
        // Lines before the first repeated object go to the head. Any later line outside one goes
        // to the tail, so interleaved objects are moved after all copies.
        std::string& part = inRepeated ? repeated : repeated.empty() ? head : tail;
        part += line + "\n";
        // A self-closing repeated object ends on its own line.
        if (topLevel && inRepeated && line.rfind("/>") == line.size() - 2)
            inRepeated = false;
        if (line.rfind("      </", 0) == 0)
            inRepeated = false;
    }
    // References: a whole attribute value, or a block name before ".".
    std::vector<std::pair<std::string, std::string>> references;
    for (const std::string& name : names) {
        // For a name ORDERS: "ORDERS" becomes "ORDERS@" in quotes, and "ORDERS. or ORDERS. after a
        // blank becomes ORDERS@.
        references.emplace_back("\"" + name + "\"", "\"" + name + "@\"");
        references.emplace_back("\"" + name + ".", "\"" + name + "@.");
        references.emplace_back(" " + name + ".", " " + name + "@.");
    }
    // The objects that stay once refer to the first copy.
    for (std::string* part : {&head, &repeated, &tail})
        for (const auto& [from, to] : references)
            ReplaceAll(*part, from, to);
    ReplaceAll(head, "@", "_0");
    ReplaceAll(tail, "@", "_0");

    // An empty moduleName keeps the sample's form name.
    if (!moduleName.empty()) {
        const std::string key = "<FormModule Name=\"";
        const size_t at = head.find(key);
        if (at != std::string::npos) {
            const size_t begin = at + key.size();
            head.replace(begin, head.find('"', begin) - begin, moduleName);
        }
    }

    // Names get their suffix through "@", which the sample does not use.
    std::string text = head;
    text.reserve(bytes + sample.size());
    // The loop stops once head, copies and tail reach `bytes`, so the result can overshoot by up
    // to one copy. For example, with a 1 KB head and tail and a 10 KB repeated part, asking for 35
    // KB gives copies 0 to 3 and 42 KB.
    for (int copy = 0; text.size() + tail.size() < bytes; ++copy) {
        std::string part = repeated;
        ReplaceAll(part, "@", "_" + std::to_string(copy));
        text += part;
    }
    text += tail;
    return text;
}

