// What the program shows on a terminal, spelled once for every host's tests
// that read it back: the prompts, the result screens, the break report and
// the editing keys' cases.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pty_terminal.h"

namespace vorline::e2e {

inline constexpr std::string_view wis_prompt = "Input your wis: ";
inline constexpr std::string_view int_prompt = "Input your int: ";
inline constexpr std::string_view answer_prompt = "Input q to exit or a to start again: ";

// 25, 0, then a wrong answer x: the results and the question again.
inline const std::vector<std::string> results_of_25_and_0 = {
    "Input your wis: 25",
    "Input your int: 0",
    "",
    "You will get  22 ac divided to",
    "",
    "Protection =  4 ",
    "",
    "Barrier =  6 ",
    "",
    "stone = 12 ",
    "",
    "Also Earthen stength will give you  12 strength",
    "",
    "Input q to exit or a to start again: x",
    "Input q to exit or a to start again: ",
};

// -32768, 32767, then q.
inline const std::vector<std::string> results_of_the_extremes = {
    "Input your wis: -32768",
    "Input your int: 32767",
    "",
    "You will get -2175 ac divided to",
    "",
    "Protection = -325 ",
    "",
    "Barrier = -650 ",
    "",
    "stone =-1200 ",
    "",
    "Also Earthen stength will give you -536 strength",
    "",
    "Input q to exit or a to start again: q",
};

// Ctrl-C with 1234 typed: rows 1 and 2.
inline constexpr std::string_view break_row = "Input your wis: 1234*Break*";
inline constexpr std::string_view break_pause_row = "Hit any key to return to system";

using Step = std::variant<std::string, Key>;

// An entry typed from empty, and what row 1 and the cursor then show.
struct EditingCase {
    const char* name;
    std::vector<Step> steps;
    std::string entry;
    int position;  // entry position of the cursor
    // Typed under Wine too, one case after the other in one entry emptied
    // by Ctrl-U between them (so insert mode, which that keeps, comes last).
    bool on_wine;
};

inline const std::vector<EditingCase>& editing_cases() {
    const Key home = Key::home, left = Key::left, right = Key::right, ins = Key::insert;
    static const std::vector<EditingCase> cases = {
        {"overwrite in the middle", {"12345", home, right, right, "x"}, "12x45", 3, true},
        {"overwrite at the end appends", {"12345", "x"}, "12345x", 6, true},
        {"Left ends insert mode", {"12345", home, right, right, ins, left, "x"}, "1x345", 2, true},
        {"Home then End", {"12345", home, Key::end, "6"}, "123456", 6, true},
        {"Backspace inside", {"abc", left, Key::backspace}, "ac", 1, true},
        {"Backspace at the start removes the first", {"abc", home, Key::backspace}, "bc", 0, false},
        {"Backspace on nothing", {Key::backspace}, "", 0, true},
        {"Del at the cursor", {"12345", home, right, Key::del}, "1345", 1, true},
        {"Del at the end does nothing", {"12", Key::del}, "12", 2, false},
        {"Ctrl-Right to the next word", {"ab  cd", home, Key::ctrl_right}, "ab  cd", 4, true},
        {"Ctrl-Left twice", {"ab  cd", Key::ctrl_left, Key::ctrl_left}, "ab  cd", 0, true},
        {"Tab to the next stop", {"abc", Key::tab}, "abc     ", 8, true},
        {"Tab at the start", {Key::tab, "x"}, "        x", 9, false},
        {"Ctrl-End erases to the end", {"12345", home, right, right, Key::ctrl_end}, "12", 2, true},
        {"Right at the end adds a blank", {"ab", right}, "ab ", 3, true},
        {"Left at the start stays", {"ab", home, left}, "ab", 0, false},
        {"Ctrl-A shows its glyph", {"\x01"}, "☺", 1, true},
        {"a typed accented letter", {"\xc3\xa9"}, "é", 1, true},
        {"Esc erases the entry", {"12345", Key::escape}, "", 0, true},
        {"insert after Ins", {"12345", home, right, right, ins, "x"}, "12x345", 3, true},
    };
    return cases;
}

}  // namespace vorline::e2e
