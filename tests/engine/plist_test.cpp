// Property-list reading: every value kind, nesting, empty containers and the
// bad files (malformed XML, the wrong top-level kind, a missing file), each
// of which must give an empty container and one log line naming the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace fs = std::filesystem;

namespace {

// Comes before the wrapper in whatever plist() builds. Cases that set xml without plist(), such as
// the bare dict and the truncated array, have no XML declaration or doctype, so the reader is also
// tried without them.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Pastes body in unescaped, so a body must already be XML text: "hello &amp; bye" goes in escaped
// and is expected back as "hello & bye". Broken markup passes through unchanged, which the
// malformed case needs, and an empty body leaves a plist element with nothing inside.
std::string plist(const std::string& body) {
    return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>\n";
}

// One row of the table. The rows use designated initialisers, so fields must be named in
// declaration order and the ones left out take their defaults; moving a field here means
// reordering the rows too.
struct Case {
    const char* name;
    // Must be unique in the table: all cases share one asset directory and earlier files stay
    // there, so a reused name could make a "missing" file exist. The log line is also searched for
    // this exact text.
    const char* file;               // asset-relative name
    std::string xml;                // file content; written unless missing
    // Tells an absent file from an empty one. Both kinds of row have an empty xml, but the empty
    // file is still written and must be logged as "empty", while the absent one must be logged as
    // "not found".
    bool missing = false;           // no file at all
    bool asVector = false;          // read with getValueVectorFromFile
    // Has to be of the kind asVector selects, even for failures: a bad file read as a vector gives
    // an empty ValueVector, not an empty ValueMap.
    Value expected;                 // a ValueMap or a ValueVector
    // A problem does not imply an empty result. The dangling key is dropped while "ok" keeps its
    // 1, and "12abc" still yields 12 from its leading digits.
    const char* problem = nullptr;  // the one log line must contain this; null: no log line
};

// Rows cover both the values and the reader's tolerance: dates and data blobs come back as their
// raw text, spaces around -17 are ignored, and -1.25e2 becomes -125.0. A new row needs no other
// change, since the test loops over whatever this returns.
std::vector<Case> cases() {
    return {
        {.name = "every value kind",
         .file = "config/kinds.plist",
         .xml = plist("<dict>"
                      "<key>text</key><string>hello &amp; bye</string>"
                      "<key>emptyText</key><string/>"
                      "<key>int</key><integer>42</integer>"
                      "<key>negative</key><integer> -17 </integer>"
                      "<key>real</key><real>3.5</real>"
                      "<key>exp</key><real>-1.25e2</real>"
                      "<key>yes</key><true/>"
                      "<key>no</key><false/>"
                      "<key>when</key><date>2014-05-01T10:00:00Z</date>"
                      "<key>blob</key><data>SGVsbG8=</data>"
                      "</dict>"),
         .expected = Value(ValueMap{{"text", Value("hello & bye")},
                                    {"emptyText", Value("")},
                                    {"int", Value(42)},
                                    {"negative", Value(-17)},
                                    {"real", Value(3.5)},
                                    {"exp", Value(-125.0)},
                                    {"yes", Value(true)},
                                    {"no", Value(false)},
                                    {"when", Value("2014-05-01T10:00:00Z")},
                                    {"blob", Value("SGVsbG8=")}})},
        {.name = "nested dicts and arrays",
         .file = "config/cupandlid.plist",
         .xml = plist("<dict><key>cup</key><array>"
                      "<dict><key>id</key><integer>0</integer><key>isFree</key><true/>"
                      "<key>behindName</key><string>cup/cup0_b.png</string></dict>"
                      "<dict><key>id</key><integer>1</integer><key>isFree</key><false/>"
                      "<key>tags</key><array><string>a</string><array><integer>7</integer></array></array></dict>"
                      "</array>"
                      "<key>lid</key><array/>"
                      "<key>more</key><dict><key>inner</key><dict><key>x</key><real>0.5</real></dict></dict>"
                      "</dict>"),
         .expected = Value(ValueMap{
             {"cup",
              Value(ValueVector{
                  Value(ValueMap{{"id", Value(0)}, {"isFree", Value(true)}, {"behindName", Value("cup/cup0_b.png")}}),
                  Value(ValueMap{{"id", Value(1)},
                                 {"isFree", Value(false)},
                                 {"tags", Value(ValueVector{Value("a"), Value(ValueVector{Value(7)})})}}),
              })},
             {"lid", Value(ValueVector{})},
             {"more", Value(ValueMap{{"inner", Value(ValueMap{{"x", Value(0.5)}})}})},
         })},
        {.name = "empty dict", .file = "empty-dict.plist", .xml = plist("<dict/>"), .expected = Value(ValueMap{})},
        {.name = "empty containers inside",
         .file = "empties.plist",
         .xml = plist("<dict><key>a</key><array></array><key>d</key><dict></dict><key>s</key><string></string></dict>"),
         .expected = Value(ValueMap{{"a", Value(ValueVector{})}, {"d", Value(ValueMap{})}, {"s", Value("")}})},
        {.name = "a dict without the plist wrapper, with comments",
         .file = "bare.plist",
         .xml = "<dict><!-- a note --><key>k</key><!-- another --><integer>5</integer></dict>",
         .expected = Value(ValueMap{{"k", Value(5)}})},
        {.name = "array root",
         .file = "config/flavorhsb.plist",
         .xml = plist("<array>"
                      "<dict><key>h</key><integer>30</integer><key>s</key><integer>-10</integer><key>b</"
                      "key><integer>0</integer></dict>"
                      "<string>x</string><real>1.5</real><true/><array/><dict/>"
                      "</array>"),
         .asVector = true,
         .expected = Value(ValueVector{Value(ValueMap{{"h", Value(30)}, {"s", Value(-10)}, {"b", Value(0)}}),
                                       Value("x"), Value(1.5), Value(true), Value(ValueVector{}), Value(ValueMap{})})},
        {.name = "empty array",
         .file = "empty-array.plist",
         .xml = plist("<array/>"),
         .asVector = true,
         .expected = Value(ValueVector{})},
        {.name = "malformed XML",
         .file = "config/broken.plist",
         .xml = plist("<dict><key>a</key><string>unclosed</dict>"),
         .expected = Value(ValueMap{}),
         .problem = "malformed XML"},
        {.name = "malformed XML read as a vector",
         .file = "broken-array.plist",
         .xml = "<plist><array><integer>1</integer>",
         .asVector = true,
         .expected = Value(ValueVector{}),
         .problem = "malformed XML"},
        {.name = "not XML at all",
         .file = "binary.plist",
         .xml = std::string("bplist00\x01\x02\x03", 11),
         .expected = Value(ValueMap{}),
         .problem = "malformed XML"},
        {.name = "array where a dict is expected",
         .file = "wrong-root.plist",
         .xml = plist("<array><integer>1</integer></array>"),
         .expected = Value(ValueMap{}),
         .problem = "expected <dict>"},
        {.name = "dict where an array is expected",
         .file = "wrong-root2.plist",
         .xml = plist("<dict><key>a</key><integer>1</integer></dict>"),
         .asVector = true,
         .expected = Value(ValueVector{}),
         .problem = "expected <array>"},
        {.name = "plist with nothing in it",
         .file = "hollow.plist",
         .xml = plist(""),
         .expected = Value(ValueMap{}),
         .problem = "holds no value"},
        {.name = "empty file", .file = "zero.plist", .xml = "", .expected = Value(ValueMap{}), .problem = "empty"},
        {.name = "missing file",
         .file = "config/nothere.plist",
         .xml = "",
         .missing = true,
         .expected = Value(ValueMap{}),
         .problem = "not found"},
        {.name = "missing file read as a vector",
         .file = "config/nothere-either.plist",
         .xml = "",
         .missing = true,
         .asVector = true,
         .expected = Value(ValueVector{}),
         .problem = "not found"},
        {.name = "a key without a value keeps the rest",
         .file = "dangling.plist",
         .xml = plist("<dict><key>lonely</key><key>ok</key><integer>1</integer></dict>"),
         .expected = Value(ValueMap{{"ok", Value(1)}}),
         .problem = "has no value"},
        {.name = "an integer that is not one",
         .file = "badint.plist",
         .xml = plist("<dict><key>n</key><integer>12abc</integer></dict>"),
         .expected = Value(ValueMap{{"n", Value(12)}}),
         .problem = "not a 32-bit integer"},
    };
}

// Gives each test its own directory, log capture and FileUtils instance. The members are built
// before SetUp runs, so log lines from the set-up are captured as well; a test that counts lines
// has to clear them first.
class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _tmp.path();
        // FileUtils is a process-wide singleton, so an instance left by another test could still
        // carry that test's paths. Dropping it first makes the next getInstance() start afresh
        // before the two roots are set.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setAssetRoot(_dir + "/assets");
        FileUtils::getInstance()->setWritablePath(_dir + "/writable");
    }
    // Runs before the members are destroyed, so the instance pointing into this test's directory
    // goes before _tmp does.
    void TearDown() override { FileUtils::destroyInstance(); }
    // Makes the parent folders first, because names such as "config/kinds.plist" include one and
    // ofstream does not create directories. Binary mode keeps the bytes exactly as given. The
    // unnamed stream closes at the end of its statement, so the content is in the file before any
    // read.
    void writeAsset(const std::string& name, const std::string& content) {
        fs::path p = fs::path(_dir) / "assets" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // Returns a list by value, so a result taken before a read does not grow with it; call again
    // to see newer lines.
    std::vector<std::string> logs() const { return _log.lines(); }

    // Declared first and therefore destroyed last, after the log capture.
    frosttest::TempDir _tmp;
    frosttest::LogCapture _log;
    std::string _dir;
};

// Runs the whole table in one test body: write the file, clear the log, read, then compare the
// value and the log. The temporary vector from cases() lives until the loop ends, so the reference
// c stays valid.
TEST_F(PlistTest, DocumentsReadIntoValues) {
    for (const Case& c : cases()) {
        // Adds the case name to failures in this iteration; without it they would all point at the
        // same lines.
        SCOPED_TRACE(c.name);
        if (!c.missing) writeAsset(c.file, c.xml);
        // Must come right before the read. The checks below expect exactly one line or none, so
        // lines left from an earlier case would break them.
        _log.clear();
        // Both branches are wrapped in Value because a map and a vector share no common type for
        // the conditional; it also lets one comparison serve both kinds.
        Value got = c.asVector ? Value(FileUtils::getInstance()->getValueVectorFromFile(c.file))
                               : Value(FileUtils::getInstance()->getValueMapFromFile(c.file));
        EXPECT_EQ(got, c.expected) << "got " << got.getDescription();
        if (c.problem) {
            // An ASSERT, because indexing element 0 of an empty list below would be undefined. It
            // leaves the whole test body, so the cases after a failing one do not run.
            ASSERT_EQ(logs().size(), 1u);
            EXPECT_NE(logs()[0].find(c.file), std::string::npos) << logs()[0];
            EXPECT_NE(logs()[0].find(c.problem), std::string::npos) << logs()[0];
        } else {
            // The message is evaluated only when the check fails, that is when there is at least
            // one line, so front() is never called on an empty list.
            EXPECT_TRUE(logs().empty()) << logs().front();
        }
    }
}

TEST_F(PlistTest, AbsolutePathsAndWritableFilesAreRead) {
    // The name is appended directly, so getWritablePath() has to end in a separator although SetUp
    // passed the path without one.
    std::string inWritable = FileUtils::getInstance()->getWritablePath() + "saved.plist";
    std::ofstream(inWritable) << plist("<dict><key>k</key><string>w</string></dict>");
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(inWritable).at("k"), Value("w"));
    // Nothing was written under assets, so a bare name can only be found here by searching the
    // writable directory too.
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile("saved.plist").at("k"), Value("w"));
}

// Feeds 100000 nested arrays, about 1.5 MB of tags, to the reader. One call frame per level could
// overflow the stack, and destroying the result must cope with whatever depth was kept.
TEST_F(PlistTest, VeryDeepNestingDoesNotExhaustTheStack) {
    std::string open, close;
    for (int i = 0; i < 100000; ++i) open += "<array>", close += "</array>";
    writeAsset("deep.plist", plist("<array>" + open + close + "</array>"));
    ValueVector got = FileUtils::getInstance()->getValueVectorFromFile("deep.plist");
    // The outermost array has exactly one child, so its size is 1 however much of the nesting
    // below is kept. The log must not be empty, so input this deep may not pass silently.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(logs().empty());
}

}  // namespace
