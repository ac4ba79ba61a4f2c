#include "platform/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorline {
namespace {

#define ESC "\x1b"

struct Taken {
    std::string typing;  // what the key decoder gets
    int style = -1;
    int attributes = 0;  // answers taken out
    std::string held;    // held at the end, still owed
};

Taken expect(std::string typing, int style = -1, int attributes = 0, std::string held = {}) {
    return {std::move(typing), style, attributes, std::move(held)};
}

std::string take(TerminalAnswers& answers, const std::string& bytes, size_t& held_before) {
    std::vector<uint8_t> typing(bytes.size() + answer_hold_limit);
    size_t count = answers_take(answers, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size(), typing.data(), held_before);
    EXPECT_LE(held_before, count);
    return std::string(typing.begin(), typing.begin() + static_cast<long>(count));
}

// Feeds the bytes in pieces of the given size, as reads bring them, with the
// cursor style and the device attributes asked for when owed.
Taken take_in_pieces(const std::string& bytes, size_t piece, bool owed) {
    TerminalAnswers answers;
    if (owed) answers_asked(answers, true);
    Taken taken;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        size_t held_before = 0;
        taken.typing += take(answers, bytes.substr(at, piece), held_before);
    }
    taken.held = std::string(answers.held, answers.held + answers.held_count);
    if (!answers_holding(answers)) taken.held.clear();
    taken.style = answers.cursor_style;
    taken.attributes = answers.attributes_taken;
    return taken;
}

std::string long_report(size_t parameters) {
    std::string report = ESC "[?";
    for (size_t i = 0; report.size() < parameters; ++i) report += std::to_string(i % 100) + ";";
    return report + "1c";
}

TEST(TerminalAnswers, AnswersAreTakenOutByTheirShapeAndTypingStaysInOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        Taken owed;  // with the answers owed
        // Nothing owed, all in one read: what is an answer for certain goes.
        // (Cut into reads, a start that may be typing goes on to the key
        // decoder at the end of its read: no wait but the decoder's.)
        Taken not_owed;
    } cases[] = {
        {"style and attributes", ESC "P1$r6 q" ESC "\\" ESC "[?62;22c", expect("", 6, 1),
         expect("", 6, 1)},
        {"a valid style with 0", ESC "P0$r2 q" ESC "\\" ESC "[?1;2c", expect("", 2, 1),
         expect("", 2, 1)},
        {"style refused", ESC "P0$r" ESC "\\" ESC "[?1;2c", expect("", -1, 1), expect("", -1, 1)},
        {"attributes only", ESC "[?64;1;2;6;9;15;18;21;22c", expect("", -1, 1), expect("", -1, 1)},
        {"8-bit",
         "\x90"
         "1$r4 q\x9c\x9b?62;22c",
         expect("", 4, 1), expect("", 4, 1)},
        {"longer than any buffer", long_report(300), expect("", -1, 1), expect("", -1, 1)},
        {"keys around them",
         "1" ESC "P1$r4 q" ESC "\\"
         "2" ESC "[A" ESC "[?6c"
         "3",
         expect("1"
                "2" ESC "[A"
                "3",
                4, 1),
         expect("1"
                "2" ESC "[A"
                "3",
                4, 1)},
        {"another report goes, no answer", ESC "[?1;2$y", expect("", -1, 0), expect("", -1, 0)},
        {"a report of another setting: no style", ESC "P1$rm" ESC "\\", expect("", -1, 0),
         expect("", -1, 0)},
        {"letters whose UTF-8 holds 9Bh and 90h", "\xc3\x9b\xc4\x9b\xc4\x90",
         expect("\xc3\x9b\xc4\x9b\xc4\x90"), expect("\xc3\x9b\xc4\x9b\xc4\x90")},
        {"Esc and keys", ESC "[D" ESC "x" ESC ESC "[2~", expect(ESC "[D" ESC "x" ESC ESC "[2~"),
         expect(ESC "[D" ESC "x" ESC ESC "[2~")},
        {"Alt-P and a digit", ESC "P1x", expect(ESC "P1x"), expect(ESC "P1x")},
        {"an answer broken off: the byte that broke it is typing", ESC "[?6;2\r", expect("\r"),
         expect("\r")},
        {"a status string broken off by a new start", ESC "P1$r2 q" ESC "x", expect(ESC "x"),
         expect(ESC "x")},
        // Held while owed, for its rest; else for the key decoder.
        {"an Esc at the end", "7" ESC, expect("7", -1, 0, ESC), expect("7" ESC)},
        {"a start at the end", "7" ESC "P1", expect("7", -1, 0, ESC "P1"), expect("7" ESC "P1")},
        {"an 8-bit start at the end", "7\x9b", expect("7", -1, 0, "\x9b"), expect("7\x9b")},
        // An answer's start for certain is taken out however it ends.
        {"an answer cut off", ESC "[?62;2", expect(""), expect("")},
    };
    for (const Case& c : cases) {
        for (size_t piece : {c.bytes.size(), size_t{1}, size_t{2}, size_t{3}}) {
            for (bool owed : {true, false}) {
                if (!owed && piece != c.bytes.size()) continue;
                SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece) +
                             (owed ? ", owed" : ", not owed"));
                const Taken& expected = owed ? c.owed : c.not_owed;
                Taken taken = take_in_pieces(c.bytes, piece, owed);
                EXPECT_EQ(taken.typing, expected.typing);
                EXPECT_EQ(taken.held, expected.held);
                EXPECT_EQ(taken.style, expected.style);
                EXPECT_EQ(taken.attributes, expected.attributes);
            }
        }
    }
}

// A start held from one read is told in the next: the bytes held come first,
// counted apart, so the escape wait can count from when they came.
TEST(TerminalAnswers, AStartHeldAcrossReadsIsTypingOnceTheNextBytesTell) {
    TerminalAnswers answers;
    answers_asked(answers, false);
    size_t held_before = 9;
    EXPECT_EQ(take(answers, "7" ESC, held_before), "7");
    EXPECT_EQ(held_before, 0u);
    EXPECT_TRUE(answers_holding(answers));
    EXPECT_EQ(take(answers, "[", held_before), "");
    EXPECT_EQ(take(answers, "A8", held_before), ESC "[A8");
    EXPECT_EQ(held_before, 2u);
    EXPECT_FALSE(answers_holding(answers));

    // The answer's own start, split anywhere, is the answer.
    EXPECT_EQ(take(answers, ESC, held_before), "");
    EXPECT_EQ(take(answers, "[", held_before), "");
    EXPECT_EQ(take(answers, "?62;", held_before), "");
    EXPECT_EQ(take(answers, "22c9", held_before), "9");
    EXPECT_EQ(held_before, 0u);
    EXPECT_EQ(answers.attributes_taken, 1);
    EXPECT_FALSE(answers_owed(answers));

    // A second answer, owed no more, goes when its shape is plain: in one
    // read, or once it is past ESC [.
    EXPECT_EQ(take(answers, ESC "[?62;22c", held_before), "");
    EXPECT_EQ(take(answers, ESC "[", held_before), ESC "[");
    EXPECT_EQ(take(answers, "?62;22c", held_before), "?62;22c");
    EXPECT_EQ(take(answers, "\x9b?62;", held_before), "");
    EXPECT_EQ(take(answers, "22c", held_before), "");
    EXPECT_EQ(answers.attributes_taken, 3);
}

TEST(TerminalAnswers, GivingUpMakesAHeldStartTyping) {
    TerminalAnswers answers;
    answers_asked(answers, true);
    size_t held_before = 0;
    EXPECT_EQ(take(answers, "1" ESC "P", held_before), "1");
    uint8_t typing[answer_hold_limit];
    size_t count = answers_give_up(answers, typing);
    EXPECT_EQ(std::string(typing, typing + count), ESC "P");
    EXPECT_FALSE(answers_owed(answers));
    EXPECT_FALSE(answers_under_way(answers));

    // An answer for certain is thrown away, and what follows is typing.
    EXPECT_EQ(take(answers, ESC "[?6", held_before), "");
    EXPECT_TRUE(answers_under_way(answers));
    EXPECT_EQ(answers_give_up(answers, typing), 0u);
    EXPECT_EQ(take(answers, "2", held_before), "2");
}

}  // namespace
}  // namespace vorline
