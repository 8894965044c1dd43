/*
 * Tests watch::Watch_Tick, which counts a state's countdown down and, on the due tick, reads the
 * clipboard through a callback and decides whether to pop up. Every test uses the tables from
 * Tables() and a Watch_State holding the countdown and the last text seen. The tests check the
 * returned action, the remembered text, how often the callback ran and the countdown left.
 */
#include "watch/watch_tick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using watch::Watch_Action;

// "http" is known but not selected, while "FTP" and "example.org" are selected, so the cases can
// tell a selected prefix from an unselected one. "FTP" is in upper case to show that matching
// ignores case.
capture::Resource_Tables Tables() {
    capture::Resource_Tables tables;
    tables.Resources = {"http", "https", "ftp", "mailto"};
    tables.Resource_Prefix = {"www.", "ftp."};
    tables.Resource_Alias = {"http://", "ftp://"};
    capture::Add_Popup_Resource(tables.PopUp_Resources, "http", false);
    capture::Add_Popup_Resource(tables.PopUp_Resources, "FTP", true);
    capture::Add_Popup_Resource(tables.PopUp_Resources, "example.org", true);
    return tables;
}

// One due tick: the clipboard's answer, the text remembered before, whether the main window is
// minimised and the scan size, then the expected action and remembered text.
struct Due_Case {
    const char* name;
    std::optional<std::string> clipboard;  // nothing: no text, or text marked secret
    std::string last_text;
    bool minimised;
    int max_length;
    Watch_Action want;
    std::string want_last;
};

// The tick that is due (countdown at 1) looks at the clipboard.
TEST(Watch_Tick, ADueTickPopsUpForNewTextWithASelectedPrefix) {
    // 600 x's and a space put the address at character 601, so a 500-character scan misses it and
    // a 1000-character scan reaches it.
    const std::string long_text = std::string(600, 'x') + " ftp://ftp.example.com/pub/";
    const Due_Case cases[] = {
        {"an ftp address, ftp selected", "get ftp://ftp.example.com/pub/file.zip", "", true, 500, Watch_Action::Pop_Up,
         "get ftp://ftp.example.com/pub/file.zip"},
        {"a prefix is found in any case", "see HTTP://FTP.EXAMPLE.COM/x", "", true, 500, Watch_Action::Pop_Up,
         "see HTTP://FTP.EXAMPLE.COM/x"},
        {"any selected text in the URL counts", "https://example.org/page", "", true, 500, Watch_Action::Pop_Up,
         "https://example.org/page"},
        {"no selected prefix in the URL", "https://www.example.com/", "", true, 500, Watch_Action::Nothing,
         "https://www.example.com/"},
        {"no URL at all", "just words", "", true, 500, Watch_Action::Nothing, "just words"},
        {"the same text as last time", "ftp://ftp.example.com/", "ftp://ftp.example.com/", true, 500,
         Watch_Action::Nothing, "ftp://ftp.example.com/"},
        {"window open: remembered, no popup", "ftp://ftp.example.com/", "", false, 500, Watch_Action::Nothing,
         "ftp://ftp.example.com/"},
        {"the URL lies beyond the size scanned", long_text, "", true, 500, Watch_Action::Nothing, long_text},
        {"a larger size reaches it", long_text, "", true, 1000, Watch_Action::Pop_Up, long_text},
        {"no text, or a secret: nothing kept", std::nullopt, "earlier", true, 500, Watch_Action::Nothing, "earlier"},
    };
    const capture::Resource_Tables tables = Tables();
    for (const Due_Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings::Options options;
        options.Watch_Delay = 5;
        options.Watch_Max_Length = c.max_length;
        options.Use_ZivezadIvevu = false;
        std::string last = c.last_text;
        // A countdown of 1 makes this tick due, and `last` is checked afterwards to see what the
        // tick remembered.
        watch::Watch_State state{1, last};
        int reads = 0;
        const Watch_Action action = watch::Watch_Tick(state, options, tables, c.minimised, [&] {
            ++reads;
            return c.clipboard;
        });
        EXPECT_EQ(action, c.want);
        EXPECT_EQ(last, c.want_last);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(state.Countdown, 5) << "the countdown starts again";
    }
}

TEST(Watch_Tick, TheClipboardIsReadEveryDelayTicksAndNeverWithAZeroDelay) {
    const capture::Resource_Tables tables = Tables();
    settings::Options options;
    options.Watch_Delay = 3;
    std::string last;
    watch::Watch_State state{0, last};
    std::vector<int> read_at;
    for (int tick = 1; tick <= 10; ++tick)
        watch::Watch_Tick(state, options, tables, true, [&]() -> std::optional<std::string> {
            read_at.push_back(tick);
            return "same text";
        });
    // From a zero countdown the first look is delay + 1 ticks in, then every delay ticks.
    EXPECT_EQ(read_at, (std::vector<int>{4, 7, 10}));

    // The callback would return a selected ftp address, yet it must never run: a zero delay
    // switches the watch off.
    options.Watch_Delay = 0;
    state.Countdown = 0;
    int reads = 0;
    for (int tick = 0; tick < 20; ++tick)
        watch::Watch_Tick(state, options, tables, true, [&]() -> std::optional<std::string> {
            ++reads;
            return "ftp://ftp.example.com/";
        });
    EXPECT_EQ(reads, 0);
}

TEST(Watch_Tick, CopyingTheSameTextTwicePopsUpOnce) {
    const capture::Resource_Tables tables = Tables();
    settings::Options options;
    options.Watch_Delay = 1;
    std::string last;
    watch::Watch_State state{1, last};
    // With a delay of 1 every tick reads; only the first sees new text, and each later read
    // matches the remembered text.
    int popups = 0;
    for (int tick = 0; tick < 5; ++tick)
        if (watch::Watch_Tick(state, options, tables, true, [] {
                return std::optional<std::string>("ftp://ftp.example.com/a");
            }) == Watch_Action::Pop_Up)
            ++popups;
    EXPECT_EQ(popups, 1);
}

}  // namespace
