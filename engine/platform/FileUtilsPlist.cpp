// Reads XML property lists into Values: <dict> becomes a ValueMap, <array> a
// ValueVector, <integer> an int, <real> a double, <true/>/<false/> a bool,
// and <string>, <date> and <data> keep their text.
#include <pugixml.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "plist";
// Deeper documents are not property lists anyone wrote by hand; the limit
// keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 200;

std::string trimmed(const char* text) {
    // The *begin test has to come first: strchr() also matches the terminating zero, so without it
    // the scan would run past the end of the text.
    const char* begin = text;
    while (*begin && std::strchr(" \t\r\n", *begin)) ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && std::strchr(" \t\r\n", end[-1])) --end;
    return std::string(begin, end);
}

// Converts one file's elements by recursion: read() picks the type by element name and hands
// containers to readDict() and readArray(), which call read() for their children one level deeper.
// Bad content produces a warning and a substitute value, so the rest of the file still loads.
class PlistReader {
public:
    explicit PlistReader(const std::string& file) : _file(file) {}

    Value read(const pugi::xml_node& node, int depth) {
        // The top container is level 0 and its children level 1, so the first element refused is
        // at level 201. Its parent stores an empty Value in its place.
        if (depth > kMaxDepth) {
            warn("nesting deeper than %d levels; the rest is skipped", kMaxDepth);
            return Value();
        }
        const char* name = node.name();
        if (!std::strcmp(name, "dict")) return Value(readDict(node, depth));
        if (!std::strcmp(name, "array")) return Value(readArray(node, depth));
        // Text is taken untrimmed here, unlike in the number readers.
        if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data"))
            return Value(std::string(node.child_value()));
        if (!std::strcmp(name, "integer")) return Value(readInteger(node));
        if (!std::strcmp(name, "real")) return Value(readReal(node));
        if (!std::strcmp(name, "true")) return Value(true);
        if (!std::strcmp(name, "false")) return Value(false);
        warn("unknown element <%s> read as nothing", name);
        return Value();
    }

    ValueMap readDict(const pugi::xml_node& dict, int depth) {
        ValueMap map;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
            // Comments between a key and its value are passed over and do not break the pair.
            if (child.type() != pugi::node_element) continue;
            if (!std::strcmp(child.name(), "key")) {
                // For key a, key b, integer 1, this warns about a and stores 1 under b.
                if (haveKey) warn("key \"%s\" has no value", key.c_str());
                key = child.child_value();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                warn("<%s> in a dict without a key is skipped", child.name());
                continue;
            }
            // A repeated key overwrites the earlier value. An unknown element still stores an
            // empty Value under its key.
            map[key] = read(child, depth + 1);
            haveKey = false;
        }
        if (haveKey) warn("key \"%s\" has no value", key.c_str());
        return map;
    }

    ValueVector readArray(const pugi::xml_node& array, int depth) {
        ValueVector vector;
        // Unknown elements take up a slot as empty Values, so the positions of later entries do
        // not shift.
        for (pugi::xml_node child = array.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) vector.push_back(read(child, depth + 1));
        return vector;
    }

private:
    int readInteger(const pugi::xml_node& node) {
        std::string text = trimmed(node.child_value());
        // An empty element counts as 0 without a warning.
        if (text.empty()) return 0;
        // strtoll() sets errno on overflow but never clears it, so an old ERANGE would look like a
        // failure of this number.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // "12abc" warns and gives 12, and "abc" warns and gives 0. "3000000000" warns and is
        // clamped to 2147483647, with the negative counterpart clamped to INT_MIN. Beyond 64 bits
        // strtoll() returns its own limit, whose sign still picks the right end.
        if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            warn("<integer>%s</integer> is not a 32-bit integer", text.c_str());
            if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return v < 0 ? INT_MIN : INT_MAX;
        }
        return static_cast<int>(v);
    }

    double readReal(const pugi::xml_node& node) {
        std::string text = trimmed(node.child_value());
        if (text.empty()) return 0.0;
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // The part that could be read is kept: "1.5x" warns and gives 1.5, plain words give 0.
        if (*end != '\0') warn("<real>%s</real> is not a number", text.c_str());
        return v;
    }

    template <typename... Args>
    void warn(const char* format, Args... args) {
        // The file name is put in front as an extra first argument. Arguments are passed on printf
        // style, so strings must come as c_str() and match the format.
        std::string line = "%s: ";
        line += format;
        logWithTag(LogLevel::Warning, kTag, line.c_str(), _file.c_str(), args...);
    }

    // A reference, not a copy: the name passed in must outlive the reader, as it does in both
    // callers below.
    const std::string& _file;
};

// Loads the document and finds its top value: the element inside <plist>,
// or a bare <dict>/<array> root. Null (after one log line) when there is none.
pugi::xml_node loadRoot(const FileUtils& files, const std::string& filename, pugi::xml_document& doc) {
    if (!files.isFileExist(filename)) {
        if (files.isFirstReportOf(filename))
            logWithTag(LogLevel::Warning, kTag, "%s: file not found", filename.c_str());
        return {};
    }
    Data data = files.getDataFromFile(filename);
    if (data.empty()) {
        // If opening failed, getDataFromFile() has already made the first report on this path, so
        // no second line follows.
        if (files.isFirstReportOf(filename))
            logWithTag(LogLevel::Warning, kTag, "%s: file is empty or unreadable", filename.c_str());
        return {};
    }
    // load_buffer() parses its own copy, so the nodes stay valid after data is gone.
    pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size());
    if (!parsed) {
        if (files.isFirstReportOf(filename))
            logWithTag(LogLevel::Warning, kTag, "%s: malformed XML at byte %lld: %s", filename.c_str(),
                       static_cast<long long>(parsed.offset), parsed.description());
        return {};
    }
    pugi::xml_node root = doc.document_element();
    if (!std::strcmp(root.name(), "plist")) {
        // Takes the first real element and skips comments; further elements inside <plist> are
        // ignored.
        pugi::xml_node inner = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!inner) {
            if (files.isFirstReportOf(filename))
                logWithTag(LogLevel::Warning, kTag, "%s: <plist> holds no value", filename.c_str());
            return {};
        }
        return inner;
    }
    return root;
}

bool rootIs(const pugi::xml_node& root, const char* kind, const std::string& filename) {
    // A null root was already dealt with in loadRoot(), so nothing is logged here.
    if (!root) return false;
    if (!std::strcmp(root.name(), kind)) return true;
    logWithTag(LogLevel::Warning, kTag, "%s: the top value is <%s>, expected <%s>", filename.c_str(), root.name(),
               kind);
    return false;
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    // Nodes are handles into the document, so doc has to live here in the caller until the values
    // are built.
    pugi::xml_document doc;
    pugi::xml_node root = loadRoot(*this, filename, doc);
    if (!rootIs(root, "dict", filename)) return {};
    return PlistReader(filename).readDict(root, 0);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    pugi::xml_document doc;
    pugi::xml_node root = loadRoot(*this, filename, doc);
    // A file whose top value is a <dict> gives an empty vector here, just as an <array> gives an
    // empty map above.
    if (!rootIs(root, "array", filename)) return {};
    return PlistReader(filename).readArray(root, 0);
}

}  // namespace engine
