// Line entry from redirected standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/messages.h"
#include "line_entry_fixture.h"

namespace vorline {
namespace {

// The entries are what successive reads of the input return, in order.
struct InputCase {
    const char* name;
    std::string input;
    std::vector<std::string> entries;
};

TEST_F(LineEntryTest, RedirectedLinesAndLineEnds) {
    const InputCase cases[] = {
        {"CR LF", "12\r\n34\r\n", {"12", "34"}},
        {"LF alone", "12\n34\n", {"12", "34"}},
        {"empty lines", "\n\r\n\r\r", {"", "", "", ""}},
        {"LF after an empty CR line", "1\r\r\n2\n", {"1", "", "2"}},
        {"LF after LF is a line end", "1\n\n", {"1", ""}},
        {"editing bytes",
         "12\b3\rabc\x1bxy\r\x01\x0b\x12"
         "5\r",
         {"13", "xy", "5\x01"}},
        {"FDh and FFh are characters", "\xfd\xff\r", {"\xfd\xff"}},
        // Read as typed text is: UTF-8 as the PC's characters, the rest as
        // the PC's own bytes.
        {"UTF-8 characters are their code page 437 codes",
         "\xc3\xa9\xe2\x98\xba\xc2\xb2\r",
         {"\x82\x01\xfd"}},
        {"broken UTF-8 is the PC's bytes",
         "\xe2\x82\r\xc3\r\xc3\xc3\xa9\r\xf0\x9f\x98\r",
         {"\xe2\x82", "\xc3", "\xc3\x82", "\xf0\x9f\x98"}},
        {"a sequence cut off by the input's end", "\r\xe2\x82", {""}},
    };
    for (bool output_redirected : {false, true}) {
        for (const InputCase& c : cases) {
            SCOPED_TRACE(c.name);
            start(true, output_redirected);
            testing_host_set_stdin(c.input);
            for (const std::string& entry : c.entries) EXPECT_EQ(read_redirected_line(), entry);
            EXPECT_THROW(read_entry_line(), TestProgramEnded) << "then the input ends";
            EXPECT_EQ(frame.exit_reason, 62);
        }
    }
}

// Both redirected, the characters of a line go to the group straight from
// the input buffer, and the byte after them is taken there too: the same
// entries, stream, bells and record as the bytes taken one at a time. Lines past the group and past
// the entry's capacity, bytes that are not typed as themselves anywhere in a run, every line end.
TEST_F(LineEntryTest, CharactersTakenInPlaceGiveWhatBytesOneAtATimeGive) {
    struct Outcome {
        std::vector<std::string> entries;
        std::string stream;
        int bells;
        IoState io;
    };
    auto run = [&](const std::string& input, bool in_place) {
        start(true, true);
        set_buffered_input_fast_path(in_place);
        testing_host_set_stdin(input);
        Outcome outcome;
        try {
            for (;;) outcome.entries.push_back(read_redirected_line());
        } catch (const TestProgramEnded&) {
        }
        set_buffered_input_fast_path(true);
        outcome.stream = testing_host_stream();
        outcome.bells = testing_host_bells();
        outcome.io = io;
        return outcome;
    };
    std::vector<std::string> inputs = {
        "12\r\n-32768\r\n",
        "abc\ndef\n\n",
        std::string(15, '1') + "\r" + std::string(16, '2') + "\r" + std::string(17, '3') + "\r",
        std::string(255, '7') + "\r" + std::string(256, '8') + "\r" + std::string(300, '9') + "\r",
        "12",
        std::string("1\x00"
                    "2\xfe"
                    "3\xff"
                    "4\xfd"
                    "5 6\r",
                    12),
        // UTF-8 among plain bytes: read ahead, never taken in place.
        "ab\xc3\xa9"
        "cd\xe2\x82\xac"
        "ef\xe2\x82gh\xc3\r\xf0\x9f\x98\x80i\r",
    };
    for (char control = 1; control < 32; ++control) {
        inputs.push_back(std::string("ab") + control + "cd\r" + control + "ef\r");
    }
    for (const std::string& input : inputs) {
        Outcome in_place = run(input, true);
        Outcome one_at_a_time = run(input, false);
        SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes");
        EXPECT_EQ(in_place.entries, one_at_a_time.entries);
        EXPECT_EQ(in_place.stream, one_at_a_time.stream);
        EXPECT_EQ(in_place.bells, one_at_a_time.bells);
        EXPECT_TRUE(in_place.io == one_at_a_time.io);
    }
}

TEST_F(LineEntryTest, RedirectedEntryIsShownOnTheScreen) {
    start(true, false);
    testing_host_set_stdin("12\b3\r");
    EXPECT_EQ(read_redirected_line(), "13");
    EXPECT_EQ(testing_host_row(1).substr(0, 5), "? 13 ");
}

TEST_F(LineEntryTest, InputEndingWithoutALineEnd) {
    start(true, true);
    testing_host_set_stdin("12");
    EXPECT_THROW(read_entry_line(), TestProgramEnded);
    EXPECT_EQ(frame.exit_reason, 62);
    EXPECT_EQ(testing_host_stream().rfind("? \r\nInput past end of file in module", 0), 0)
        << "the characters still typed ahead are lost";
    EXPECT_FALSE(io.entry_display_mode);
    EXPECT_FALSE(io.entry_typing_echo);

    start(true, false);
    testing_host_set_stdin("12\x0b");
    EXPECT_THROW(read_entry_line(), TestProgramEnded);
    EXPECT_EQ(testing_host_row(1).substr(0, 5), "? 12 ");
    EXPECT_EQ(testing_host_row(2).substr(0, 22), "Input past end of file");
}

TEST_F(LineEntryTest, RedirectedLineOf300Characters) {
    std::string line(300, ' ');
    for (int i = 0; i < 300; ++i) line[i] = static_cast<char>('!' + i % 90);
    start(true, false);
    testing_host_set_stdin(line + "\r");
    EXPECT_EQ(read_redirected_line(), line.substr(0, 240) + line.substr(288));
    EXPECT_EQ(testing_host_bells(), 3);
}

// As typed: a character the PC has no code for sounds the bell, and so
// does one whose code would edit the line (the bell's picture).
TEST_F(LineEntryTest, RedirectedUtf8CharactersWithoutACodeAreRefused) {
    const std::string input =
        "1\xe2\x82\xac"
        "2\xe2\x80\xa2"
        "3\r";
    start(true, false);
    testing_host_set_stdin(input);
    EXPECT_EQ(read_redirected_line(), "123");
    EXPECT_EQ(testing_host_bells(), 2);
    // The bell in redirected output is its byte.
    start(true, true);
    testing_host_set_stdin(input);
    EXPECT_EQ(read_redirected_line(), "123");
    EXPECT_EQ(testing_host_stream(),
              "? \x07\x07"
              "123");
}

TEST_F(LineEntryTest, NulEntersFEhAndFEhIsRefused) {
    start(true, false);
    testing_host_set_stdin(
        std::string("\0"
                    "1\xfe"
                    "2\r",
                    5));
    EXPECT_EQ(read_redirected_line(),
              "\xfe"
              "12");
    EXPECT_EQ(testing_host_bells(), 1);

    start(true, true);
    testing_host_set_stdin(
        std::string("\0"
                    "1\xfe"
                    "2\r",
                    5));
    EXPECT_EQ(read_redirected_line(),
              "\xfe"
              "12");
    EXPECT_EQ(testing_host_stream(),
              "? \x07\xfe"
              "12");
}

// The line goes to the stream once, as put_char would send it byte by byte:
// a 255 once, other control codes as they are.
TEST_F(LineEntryTest, RedirectedLineReachesTheStreamAsTyped) {
    start(true, true);
    testing_host_set_stdin(
        "a\xff\x01"
        "b\xff\r");
    EXPECT_EQ(read_redirected_line(),
              "a\xff\x01"
              "b\xff");
    EXPECT_EQ(testing_host_stream(),
              "? a\xff\x01"
              "b\xff");
    EXPECT_EQ(io.stream_column, 7) << "the control code takes no column";
}

TEST_F(LineEntryTest, RedirectedBreakAndReadFailure) {
    start(true, true);
    testing_host_set_stdin(
        "12\x03"
        "34\r");
    EXPECT_THROW(read_entry_line(), TestProgramEnded);
    EXPECT_EQ(frame.exit_reason, break_message);
    EXPECT_EQ(testing_host_stream(), "? *Break*");

    start(true, true);
    testing_host_set_stdin("12", HostError::other);
    EXPECT_THROW(read_entry_line(), TestProgramEnded);
    EXPECT_NE(testing_host_stream().find("Device I/O error"), std::string::npos);
    EXPECT_FALSE(io.entry_typing_echo);
}

}  // namespace
}  // namespace vorline
