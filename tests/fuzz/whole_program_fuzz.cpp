// The whole program in-process on the in-memory host, standard input and
// output redirected, with any input bytes and any environment entry.
//
// Input: byte 0 chooses an environment entry (bit 0), its name ("NO87=",
// "no87=", "NO87", "NO870=" by bits 1-2), another entry before it (bit 3)
// and a read failure after the input (bits 4-6: none, then the host's
// error kinds other, access denied, no device, timed out) and output to the screen instead (bit 7);
// with the entry, byte 1 gives the length (bits 0-5) of its value, which follows. The rest, at most
// 4096 bytes, is standard input.
//
// Oracle. The program must end through the host with exit code 0, nothing
// else escaping. The stream must then be, exactly:
// - the value of the first entry beginning "NO87=", blanks skipped, and
//   CR LF, when anything is left of it; then
// - passes of the dialogue, parsed line by line (CR LF): a prompt, bells,
//   and what the entry sent (the line from the cursor on, then the line, as
//   line entry writes it at Enter; every candidate split is tried), and then
//   either "", "Redo from start" (a rejection), or "", "Overflow" or "Type
//   mismatch", "Redo from start" (a conversion error), or what comes next.
//   Whatever came, some candidate line must give that verdict through
//   check_entry_line. After the two numbers come the result rows, each
//   number in display form, the total their sum, each value within one half
//   of its formula evaluated exactly for some candidate pair of entries; then
//   the answer prompt until a candidate answer "q" ends the stream, or "a"
//   starts a pass again;
// - the end: a prompt, bells, what the entry sent, and either "*Break*" as
//   the last bytes (break, exit reason 800Dh), or CR LF and the report line
//   "<message> in module VORLINE  at address <the prompt's location>" with CR
//   LF as the last bytes, the message the one for the end of the input or
//   the chosen read failure.
// The bytes an entry sends are only ones that line entry stores.
// With output on the screen the stream stays empty, the console cursor stays
// on the screen, and the screen shows the last prompt of an ordinary end or
// the report line at the start of a row.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/dialogue.h"
#include "calculator/dialogue_calls.h"
#include "console/entry_conversion.h"
#include "console/io_state.h"
#include "console/line_entry.h"
#include "errors/run_time_errors.h"
#include "frame/program.h"
#include "fuzz_check.h"
#include "platform/machine/key_characters.h"
#include "platform/machine/real_number.h"
#include "platform/testing/testing_host.h"
#include "program_state.h"

using namespace vorline;

namespace {

constexpr size_t max_input = 4096;

constexpr std::string_view wis_prompt = "Input your wis: ";
constexpr std::string_view int_prompt = "Input your int: ";
constexpr std::string_view answer_prompt = "Input q to exit or a to start again: ";
constexpr std::string_view crlf = "\r\n";

constexpr ItemList one_integer{1, omit_query, {ItemKind::integer}};
constexpr ItemList one_text{1, omit_query, {ItemKind::text}};

struct ReadFailure {
    HostError host_error;
    uint16_t error;
    std::string_view message;
};
const ReadFailure read_failures[] = {
    {HostError::none, 62, "Input past end of file"},
    {HostError::other, 57, "Device I/O error"},
    {HostError::access_denied, 70, "Permission denied"},
    {HostError::no_device, 68, "Device unavailable"},
    {HostError::timed_out, 24, "Device timeout"},
};

// Control bytes that line entry acts on and never stores (redirected input).
bool stored_byte(uint8_t byte) {
    return typed_as_character(byte);
}

bool stored_text(std::string_view text) {
    if (text.size() > static_cast<size_t>(entry_capacity)) return false;
    for (char c : text) {
        if (!stored_byte(static_cast<uint8_t>(c))) return false;
    }
    return true;
}

// The lines an entry may have been: what it sent is the line from its cursor
// on, then the whole line.
std::vector<std::string_view> candidate_lines(std::string_view sent) {
    std::vector<std::string_view> lines;
    for (size_t length = (sent.size() + 1) / 2; length <= sent.size(); ++length) {
        std::string_view line = sent.substr(sent.size() - length);
        std::string_view tail = sent.substr(0, sent.size() - length);
        if (line.substr(line.size() - tail.size()) != tail) continue;
        if (stored_text(line)) lines.push_back(line);
    }
    return lines;
}

std::string location_text(DialogueCall call) {
    ErrorLocation location = dialogue_call_locations[static_cast<size_t>(call)];
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", location.segment, location.offset);
    return text;
}

struct Stream {
    std::string_view rest;

    bool at_end() const { return rest.empty(); }
    bool next_starts(std::string_view text) const { return rest.substr(0, text.size()) == text; }
    void expect(std::string_view text) {
        FUZZ_CHECK(next_starts(text));
        rest.remove_prefix(text.size());
    }
    // The bytes up to the next CR LF, and whether one came.
    std::string_view peek_line(size_t skip_lines, bool* ended = nullptr) const {
        std::string_view view = rest;
        for (size_t i = 0; i < skip_lines; ++i) {
            size_t end = view.find(crlf);
            if (end == std::string_view::npos) return {};
            view.remove_prefix(end + 2);
        }
        size_t end = view.find(crlf);
        if (ended != nullptr) *ended = end != std::string_view::npos;
        return view.substr(0, end);
    }
    std::string_view take_line() {
        bool ended = false;
        std::string_view line = peek_line(0, &ended);
        FUZZ_CHECK(ended);
        rest.remove_prefix(line.size() + 2);
        return line;
    }
};

struct Run {
    Stream stream;
    const ReadFailure* failure;
};

struct Asked {
    bool ended = false;
    std::vector<std::string_view> lines;  // the candidates that were accepted
    std::vector<HeldValues> values;
};

// One prompted input, repeated until accepted or the program's end.
Asked ask(Run& run, std::string_view prompt, const ItemList& items, DialogueCall call) {
    Stream& s = run.stream;
    const std::string report =
        std::string(run.failure->message) + " in module VORLINE  at address " + location_text(call);
    for (;;) {
        s.expect(prompt);
        while (s.next_starts("\a")) s.expect("\a");
        bool line_ended = false;
        std::string_view sent = s.peek_line(0, &line_ended);
        if (!line_ended) {
            constexpr std::string_view break_text = "*Break*";
            FUZZ_CHECK(sent.size() >= break_text.size());
            FUZZ_CHECK(sent.substr(sent.size() - break_text.size()) == break_text);
            FUZZ_CHECK(stored_text(sent.substr(0, sent.size() - break_text.size())));
            FUZZ_CHECK(frame.exit_reason == 0x800D);
            s.rest = {};
            return {true, {}, {}};
        }
        s.take_line();
        if (s.peek_line(0) == report && s.rest.size() == report.size() + 2) {
            FUZZ_CHECK(stored_text(sent));
            FUZZ_CHECK(frame.exit_reason == run.failure->error);
            s.rest = {};
            return {true, {}, {}};
        }

        std::vector<std::string_view> lines = candidate_lines(sent);
        FUZZ_CHECK(!lines.empty());
        std::optional<LineCheck> shown;  // nothing: accepted
        if (s.peek_line(0).empty() && s.peek_line(1) == "Redo from start") {
            shown = LineCheck{LineVerdict::rejected, 0};
            s.take_line(), s.take_line();
        } else if (s.peek_line(0).empty() && s.peek_line(2) == "Redo from start" &&
                   (s.peek_line(1) == "Overflow" || s.peek_line(1) == "Type mismatch")) {
            shown = LineCheck{LineVerdict::conversion_error,
                              static_cast<uint16_t>(s.peek_line(1) == "Overflow" ? 6 : 13)};
            s.take_line(), s.take_line(), s.take_line();
        }

        Asked asked;
        bool matched = false;
        for (std::string_view line : lines) {
            HeldValues held;
            LineCheck check = check_entry_line(line, items, held);
            if (!shown) {
                if (check.verdict != LineVerdict::accepted) continue;
                asked.lines.push_back(line);
                asked.values.push_back(held);
                matched = true;
            } else if (check.verdict == shown->verdict && check.error == shown->error) {
                matched = true;
            }
        }
        FUZZ_CHECK(matched);
        if (!shown) return asked;
    }
}

// A number in display form: sign position, digits, one blank.
std::optional<int> display_value(std::string_view text) {
    if (text.size() < 3 || text.size() > 7 || text.back() != ' ') return std::nullopt;
    if (text[0] != ' ' && text[0] != '-') return std::nullopt;
    std::string_view digits = text.substr(1, text.size() - 2);
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (text[0] == '-') {
        if (value == 0) return std::nullopt;
        value = -value;
    }
    if (value < -32768 || value > 32767) return std::nullopt;
    return value;
}

int row_value(Stream& s, std::string_view before, std::string_view after) {
    std::string_view line = s.take_line();
    FUZZ_CHECK(line.size() >= before.size() + after.size());
    FUZZ_CHECK(line.substr(0, before.size()) == before);
    FUZZ_CHECK(line.substr(line.size() - after.size()) == after);
    std::optional<int> value =
        display_value(line.substr(before.size(), line.size() - before.size() - after.size()));
    FUZZ_CHECK(value.has_value());
    return *value;
}

void check_results(Stream& s, const Asked& wis, const Asked& intelligence) {
    FUZZ_CHECK(s.take_line().empty());
    int total = row_value(s, "You will get ", "ac divided to");
    FUZZ_CHECK(s.take_line().empty());
    int protection = row_value(s, "Protection = ", "");
    FUZZ_CHECK(s.take_line().empty());
    int barrier = row_value(s, "Barrier = ", "");
    FUZZ_CHECK(s.take_line().empty());
    int stone = row_value(s, "stone =", "");
    FUZZ_CHECK(s.take_line().empty());
    int earthen = row_value(s, "Also Earthen stength will give you ", "strength");
    FUZZ_CHECK(s.take_line().empty());
    FUZZ_CHECK(total == protection + barrier + stone);

    auto near = [](int shown, int w, int i, int d1, int k, int d2) {
        double exact = static_cast<double>(w) / d1 + k + static_cast<double>(i) / d2;
        return std::fabs(shown - exact) <= 0.5 + 1e-9;
    };
    bool matched = false;
    for (const HeldValues& w : wis.values) {
        for (const HeldValues& i : intelligence.values) {
            int a = w.integers[0], b = i.integers[0];
            matched =
                matched || (near(protection, a, b, 50, 3, 100) && near(barrier, a, b, 25, 5, 50) &&
                            near(stone, a, b, 13, 10, 25) && near(earthen, a, b, 15, 10, 20));
        }
    }
    FUZZ_CHECK(matched);
}

bool some_answer(const Asked& asked, bool (*fits)(std::string_view)) {
    for (const HeldValues& held : asked.values) {
        if (fits(held.texts[0].view())) return true;
    }
    return false;
}

void check_dialogue(Run& run) {
    Stream& s = run.stream;
    for (;;) {
        Asked wis = ask(run, wis_prompt, one_integer, DialogueCall::wis_input);
        if (wis.ended) break;
        Asked intelligence = ask(run, int_prompt, one_integer, DialogueCall::int_input);
        if (intelligence.ended) break;
        check_results(s, wis, intelligence);
        for (;;) {
            Asked answer = ask(run, answer_prompt, one_text, DialogueCall::answer_input);
            if (answer.ended) return;
            if (s.at_end()) {
                FUZZ_CHECK(some_answer(answer, [](std::string_view a) { return a == "q"; }));
                FUZZ_CHECK(frame.exit_reason == 0);
                return;
            }
            if (s.next_starts(wis_prompt)) {
                FUZZ_CHECK(some_answer(answer, [](std::string_view a) { return a == "a"; }));
                break;
            }
            FUZZ_CHECK(
                some_answer(answer, [](std::string_view a) { return a != "q" && a != "a"; }));
        }
    }
    FUZZ_CHECK(s.at_end());
}

bool some_row_starts(std::string_view text) {
    for (int row = 1; row <= io.screen_rows; ++row) {
        if (testing_host_row(row).starts_with(text)) return true;
    }
    return false;
}

void check_screen_end(const ReadFailure& failure) {
    FUZZ_CHECK(testing_host_stream().empty());
    FUZZ_CHECK(io.cursor_row >= 1 && io.cursor_row <= io.screen_rows);
    FUZZ_CHECK(io.cursor_column >= 1 && io.cursor_column <= io.line_width + 1);
    if (frame.exit_reason == 0) {
        FUZZ_CHECK(some_row_starts(answer_prompt));
    } else if (frame.exit_reason != 0x800D) {
        FUZZ_CHECK(frame.exit_reason == failure.error);
        for (DialogueCall call :
             {DialogueCall::wis_input, DialogueCall::int_input, DialogueCall::answer_input}) {
            if (some_row_starts(std::string(failure.message) + " in module VORLINE  at address " +
                                location_text(call))) {
                return;
            }
        }
        FUZZ_CHECK(false);
    }
}

// What start-up shows for the environment.
std::string no87_line(const std::string& entry) {
    std::string_view text = entry.c_str();  // an entry ends at its first zero byte
    if (text.substr(0, 5) != "NO87=") return "";
    text.remove_prefix(5);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text.empty() ? "" : std::string(text) + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const names[] = {"NO87=", "no87=", "NO87", "NO870="};
    uint8_t choice = data[0];
    size_t at = 1;
    TestHostOptions options;
    options.input_redirected = true;
    options.output_redirected = (choice & 0x80) == 0;
    if ((choice & 0x08) != 0) options.environment.push_back("PATH=/bin");
    std::string entry;
    if ((choice & 0x01) != 0 && at < size) {
        size_t length = data[at] & 0x3F;
        ++at;
        length = std::min(length, size - at);
        entry = names[(choice >> 1) & 3];
        entry.append(reinterpret_cast<const char*>(data + at), length);
        at += length;
        options.environment.push_back(entry);
    }
    size_t failure_choice = (choice >> 4) & 7;
    const ReadFailure& failure = read_failures[failure_choice < 5 ? failure_choice : 0];
    std::string_view input(reinterpret_cast<const char*>(data + at),
                           std::min(size - at, max_input));

    reset_program_state(options);
    testing_host_set_stdin(input, failure.host_error);

    bool ended = false;
    try {
        start_program();
        run_calculator();
    } catch (const TestProgramEnded& end) {
        FUZZ_CHECK(end.exit_code == 0);
        ended = true;
    } catch (...) {
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(ended);
    FUZZ_CHECK(!error_catcher);

    if (!options.output_redirected) {
        check_screen_end(failure);
        return 0;
    }
    Run run{{testing_host_stream()}, &failure};
    std::string shown = no87_line(entry);
    run.stream.expect(shown);
    check_dialogue(run);
    return 0;
}
