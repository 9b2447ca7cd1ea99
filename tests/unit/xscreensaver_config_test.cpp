// The hack's configuration for xscreensaver-settings (resources/linux/veldmoor3d.xml),
// read back and checked against what the hack does with each argument it sends.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <regex>
#include <tuple>

#include "shell/command_line.h"
#include "shell/run_options.h"
#include "tests/support/process.h"

namespace veldmoor {
namespace {

struct Tag {
    std::string name;
    // Looking up a missing attribute with [] adds it as an empty string, so code that must tell
    // missing from empty asks count() first.
    std::map<std::string, std::string> attributes;
};

// The opening tags of the file in order (our own file: no comments, entities or CDATA
// that would need a real XML reader).
std::vector<Tag> readTags(const std::string& xml) {
    std::vector<Tag> tags;
    // Needs a letter or underscore straight after <, which leaves out closing tags and the XML
    // declaration. Group 1 is the name, group 2 the attributes together; a tag with a
    // single-quoted value does not match and is dropped.
    const std::regex tag(R"re(<([A-Za-z_][-A-Za-z_]*)((?:\s+[-A-Za-z_]+="[^"]*")*)\s*/?>)re");
    const std::regex attribute(R"re(([-A-Za-z_]+)="([^"]*)")re");
    for (auto t = std::sregex_iterator(xml.begin(), xml.end(), tag); t != std::sregex_iterator(); ++t) {
        Tag parsed{(*t)[1], {}};
        // A named copy, because the inner iterator points into this string for the whole loop.
        const std::string attributes = (*t)[2];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a)
            parsed.attributes[(*a)[1]] = (*a)[2];
        tags.push_back(parsed);
    }
    return tags;
}

// What a hosted run does with the host's command line plus these arguments.
struct HackRun {
    std::string error;
    FullScreenChoices choices;
    std::optional<int> maxFps;
};

// Arguments are split at white space, with no regard for quotes, and follow --root. When parsing
// fails, choices keeps its initial values, so callers check error before comparing runs.
HackRun hackRun(const std::string& arguments) {
    std::vector<std::string> args = {"--root"};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) args.push_back(word);
    const Invocation invocation = parseInvocation(args, "0x42");
    HackRun run{invocation.parsed.error, {}, invocation.parsed.options.maxFps};
    EXPECT_TRUE(invocation.host.requested) << arguments;
    if (run.error.empty()) run.choices = runChoices(Settings{}, invocation.parsed.options, true);
    return run;
}

// The values by which two runs are compared. An argument that affects nothing listed here looks
// like no change, so a box for a new setting needs that setting added.
auto visible(const HackRun& run) {
    const FullScreenChoices& c = run.choices;
    return std::make_tuple(c.showTime, c.clock24h, c.showFps, c.enableMusic, c.soundVolume, run.maxFps);
}

class XScreensaverConfig : public ::testing::Test {
protected:
    void SetUp() override {
        tags = readTags(test::readFile(VELDMOOR_SOURCE_DIR "/resources/linux/veldmoor3d.xml"));
        // The tests index tags[0] and tags[1]; a failed ASSERT here keeps the test body from
        // running.
        ASSERT_GE(tags.size(), 2u);
    }
    std::vector<Tag> tags;
    // Built anew for each test, before SetUp: the run that boxes and sliders are measured against.
    const HackRun plain = hackRun("");
};

TEST_F(XScreensaverConfig, NamesTheGlHackAndItsHostOption) {
    ASSERT_EQ(tags[0].name, "screensaver");
    EXPECT_EQ(tags[0].attributes["name"], "veldmoor3d");
    EXPECT_EQ(tags[0].attributes["_label"], "Veldmoor 3D");
    EXPECT_EQ(tags[0].attributes["gl"], "yes");
    // Tags keep their file order, so command must be the first one opened after screensaver.
    ASSERT_EQ(tags[1].name, "command");
    EXPECT_EQ(tags[1].attributes["arg"], "--root");
}

// xscreensaver-settings shows a box with both states unticked until the command line
// holds one of them: unticked must be what the hack does anyway, ticked must change it.
TEST_F(XScreensaverConfig, EveryBoxSendsBothStatesAndStartsAtWhatTheHackDoes) {
    int boxes = 0;
    for (Tag& t : tags) {
        if (t.name != "boolean") continue;
        ++boxes;
        const std::string id = t.attributes["id"];
        // Checked first, since a missing attribute would read as empty and run as if no argument
        // were sent.
        ASSERT_TRUE(t.attributes.count("arg-set") && t.attributes.count("arg-unset")) << id;
        const HackRun unticked = hackRun(t.attributes["arg-unset"]);
        const HackRun ticked = hackRun(t.attributes["arg-set"]);
        ASSERT_EQ(unticked.error, "") << id;
        ASSERT_EQ(ticked.error, "") << id;
        EXPECT_EQ(visible(unticked), visible(plain)) << id << ": unticked is the hack's own default";
        EXPECT_NE(visible(ticked), visible(plain)) << id << ": ticked changes the run";
    }
    EXPECT_GE(boxes, 4) << "clock, 24-hour clock, frame rate, music";
    EXPECT_FALSE(plain.choices.enableMusic) << "no music without the box ticked";
}

TEST_F(XScreensaverConfig, SlidersStartAtTheHacksValueAndSendOnlyValidValues) {
    int sliders = 0;
    for (Tag& t : tags) {
        if (t.name != "number") continue;
        ++sliders;
        const std::string id = t.attributes["id"];
        const std::string arg = t.attributes["arg"];
        ASSERT_NE(arg.find('%'), std::string::npos) << id;
        // Puts value in place of the first % in a copy, so arg is intact for the next call:
        // "--name %" with 40 runs as "--name 40".
        auto with = [&](const std::string& value) {
            std::string a = arg;
            return hackRun(a.replace(a.find('%'), 1, value));
        };
        const HackRun atDefault = with(t.attributes["default"]);
        ASSERT_EQ(atDefault.error, "") << id;
        EXPECT_EQ(visible(atDefault), visible(plain)) << id;
        EXPECT_EQ(with(t.attributes["low"]).error, "") << id;
        EXPECT_EQ(with(t.attributes["high"]).error, "") << id;
    }
    EXPECT_GE(sliders, 1);
}

TEST_F(XScreensaverConfig, FrameRateMenuHasOneDefaultAndDistinctLimits) {
    std::vector<Tag> options;
    bool inSelect = false;
    for (Tag& t : tags) {
        // Closing tags are not in the list, so inSelect holds until the next select opens; a
        // different id then switches it off.
        if (t.name == "select") inSelect = t.attributes["id"] == "maxfps";
        if (inSelect && t.name == "option") options.push_back(t);
    }
    ASSERT_GE(options.size(), 3u);
    int defaults = 0;
    std::set<int> limits;
    for (Tag& o : options) {
        if (!o.attributes.count("arg-set")) {
            ++defaults;  // the stored limit of the hack, sent as no option at all
            continue;
        }
        const HackRun run = hackRun(o.attributes["arg-set"]);
        ASSERT_EQ(run.error, "") << o.attributes["id"];
        ASSERT_TRUE(run.maxFps) << o.attributes["id"];
        // The insertion reports false for a limit already seen, so two choices of 60 would fail.
        EXPECT_TRUE(limits.insert(*run.maxFps).second) << o.attributes["id"];
    }
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(limits.count(0)) << "one choice runs as fast as possible";
}

}  // namespace
}  // namespace veldmoor
