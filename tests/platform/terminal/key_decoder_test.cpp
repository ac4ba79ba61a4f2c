/*
 * Checks how the bytes a terminal sends become PC keys, each a character code with a scan code.
 * Most tests pass a byte string through a Feeder, which pushes, drains and finally times out, and
 * compare the resulting keys as printed text. One table of rows serves both whole and split input,
 * so a row added there is also tried at every cut. Other tests call the decoder directly to see
 * what it reports between keys. The last two have no table of expected keys: they look for a
 * forbidden key in short inputs, and for broken bounds and differences between cuts in random
 * streams.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "typed_characters.h"

namespace vorline {
namespace {

using namespace std::string_literals;

// A macro, so that it joins the literals beside it. Being a literal of its own, it also ends the
// hex escape: in one literal, "\x1ba" would read the a as a further hex digit.
#define ESC "\x1b"

// The Esc key itself, as opposed to the ESC byte that opens a sequence or marks Alt.
constexpr PcKey esc_key{0x1B, 0x01};
constexpr PcKey refused = refused_character_key;

// Keys are compared in this form, such as "61/1E ", so that a mismatch prints both lists with
// their codes.
std::string text(const std::vector<PcKey>& keys) {
    std::string out;
    // Two digits, a slash, two digits, a blank and the terminator need 7 bytes.
    char item[8];
    for (PcKey key : keys) {
        std::snprintf(item, sizeof item, "%02X/%02X ", key.character, key.scan);
        out += item;
    }
    return out;
}

// Input for failure messages, where a raw ESC would act on the terminal instead of being shown.
std::string hex(const std::string& bytes) {
    std::string out;
    char item[4];
    // Read as unsigned: a signed C3h would widen to FFFFFFC3h, and the four-byte item would keep
    // only "FFF".
    for (unsigned char byte : bytes) {
        std::snprintf(item, sizeof item, "%02X ", byte);
        out += item;
    }
    return out;
}

// Drives the decoder as the terminal host does: push what fits, take keys
// out until it wants more, and time out only where told.
struct Feeder {
    KeyDecoder decoder;
    std::vector<PcKey> keys;
    // Calls of key_decoder_next over the feeder's whole life. It is never reset, so it is measured
    // against a limit that grows with the input.
    size_t calls = 0;
    // Starts at 0 and is raised by push and time_out before they drain; a drain without that would
    // count as broken.
    size_t call_limit = 0;
    // Stays set once a bound is passed. The helpers only record it, and the tests report it with
    // the input that caused it.
    bool broken = false;

    // The argument is the byte the terminal sends for Backspace, 7Fh unless a test chooses
    // another.
    explicit Feeder(uint8_t erase = 0x7F) { key_decoder_reset(decoder, erase); }

    // Collects keys until the decoder answers with something else and returns that answer, which
    // tells time_out whether anything is left to settle.
    KeyDecodeResult drain(bool timed_out) {
        for (;;) {
            PcKey key;
            KeyDecodeResult result = key_decoder_next(decoder, timed_out, key);
            // Three things count as broken: more calls than the input can justify, a count larger
            // than the buffer, and a wait for more bytes while the buffer is full, which no push
            // could ever end.
            if (++calls > call_limit || decoder.count > sizeof decoder.bytes ||
                (result == KeyDecodeResult::need_more && decoder.count == sizeof decoder.bytes)) {
                broken = true;
                // Empty rather than need_more, so that time_out does not drain a second time.
                return KeyDecodeResult::empty;
            }
            if (result != KeyDecodeResult::key) return result;
            keys.push_back(key);
        }
    }

    void push(const std::string& bytes) {
        // Allows four calls for each byte and 8 more, so a push of 3 bytes adds 20. Calls left
        // unused carry over to later pushes.
        call_limit += 4 * bytes.size() + 8;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t left = bytes.size();
        while (left > 0 && !broken) {
            // The decoder may take fewer bytes than offered, and the rest is offered again after a
            // drain. If it stopped taking any, each round would still count a call, so the limit
            // ends the loop.
            size_t taken = key_decoder_push(decoder, data, left);
            data += taken;
            left -= taken;
            // No time-out here: an unfinished sequence has to stay in the decoder for the next
            // push to complete.
            drain(false);
        }
    }

    void time_out() {
        call_limit += 8;
        // The first drain takes the finished keys out. Only if it ends with an unfinished sequence
        // does the second one settle that by time-out.
        if (drain(false) == KeyDecodeResult::need_more) drain(true);
    }
};

// Everything in one push, then a time-out, so that a trailing ESC or half a character also gives
// its result.
std::vector<PcKey> decode(const std::string& bytes, uint8_t erase = 0x7F) {
    Feeder feeder(erase);
    feeder.push(bytes);
    feeder.time_out();
    EXPECT_FALSE(feeder.broken) << hex(bytes);
    return feeder.keys;
}

// The cuts are rising offsets from the start, not lengths: "abcdef" with cuts 2 and 5 goes in as
// "ab", "cde" and "f". There is no time-out between pieces, so the keys have to equal those of
// decode.
std::vector<PcKey> decode_in_pieces(const std::string& bytes, const std::vector<size_t>& cuts) {
    Feeder feeder;
    size_t start = 0;
    for (size_t cut : cuts) {
        // A cut past the end stops the cutting, so one list can serve inputs of different lengths.
        // A cut exactly at the end just leaves an empty last piece.
        if (cut > bytes.size()) break;
        feeder.push(bytes.substr(start, cut - start));
        start = cut;
    }
    feeder.push(bytes.substr(start));
    feeder.time_out();
    EXPECT_FALSE(feeder.broken) << hex(bytes);
    return feeder.keys;
}

struct Row {
    const char* what;
    std::string bytes;
    // In the order they come out. A character of 00h with a scan code is a key that has no
    // character, such as 00h/48h for Up.
    std::vector<PcKey> keys;
};

// Built on the first call and handed out by reference. Most rows for dropped sequences end in an
// a: if the decoder gave up too early, the tail would show up as keys before it, and if it skipped
// too far, the a would be missing.
const std::vector<Row>& rows() {
    // The xterm modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8, so 6 is Ctrl-Shift
    // and 7 is Ctrl-Alt. Where several are held, Alt goes before Ctrl and Ctrl before Shift: ESC
    // [1;7D gives Alt-Left. In UTF-8, a start that was valid so far is refused once, as E2 82
    // before an A, but bytes that can form no character are refused one by one, so ED A0 80 gives
    // three refusals.
    static const std::vector<Row> table = {
        // Cursor and editing keys, CSI and SS3 (application mode) forms.
        {"Up", ESC "[A", {{0x00, 0x48}}},
        {"Down", ESC "[B", {{0x00, 0x50}}},
        {"Right", ESC "[C", {{0x00, 0x4D}}},
        {"Left", ESC "[D", {{0x00, 0x4B}}},
        {"Up, SS3", ESC "OA", {{0x00, 0x48}}},
        {"Down, SS3", ESC "OB", {{0x00, 0x50}}},
        {"Right, SS3", ESC "OC", {{0x00, 0x4D}}},
        {"Left, SS3", ESC "OD", {{0x00, 0x4B}}},
        {"Home", ESC "[H", {{0x00, 0x47}}},
        {"End", ESC "[F", {{0x00, 0x4F}}},
        {"Home, SS3", ESC "OH", {{0x00, 0x47}}},
        {"End, SS3", ESC "OF", {{0x00, 0x4F}}},
        {"Home, 1~", ESC "[1~", {{0x00, 0x47}}},
        {"Ins", ESC "[2~", {{0x00, 0x52}}},
        {"Del", ESC "[3~", {{0x00, 0x53}}},
        {"End, 4~", ESC "[4~", {{0x00, 0x4F}}},
        {"PgUp", ESC "[5~", {{0x00, 0x49}}},
        {"PgDn", ESC "[6~", {{0x00, 0x51}}},
        {"Home, rxvt 7~", ESC "[7~", {{0x00, 0x47}}},
        {"End, rxvt 8~", ESC "[8~", {{0x00, 0x4F}}},
        {"keypad 5, CSI E", ESC "[E", {{0x00, 0x4C}}},
        {"keypad 5, console CSI G", ESC "[G", {{0x00, 0x4C}}},
        {"Shift-Tab", ESC "[Z", {{0x00, 0x0F}}},

        // Modifiers, xterm style: CSI 1;m X and CSI n;m ~.
        {"Ctrl-Left", ESC "[1;5D", {{0x00, 0x73}}},
        {"Ctrl-Right", ESC "[1;5C", {{0x00, 0x74}}},
        {"Ctrl-Home", ESC "[1;5H", {{0x00, 0x77}}},
        {"Ctrl-End", ESC "[1;5F", {{0x00, 0x75}}},
        {"Ctrl-PgUp", ESC "[5;5~", {{0x00, 0x84}}},
        {"Ctrl-PgDn", ESC "[6;5~", {{0x00, 0x76}}},
        {"Shift-Up is Up", ESC "[1;2A", {{0x00, 0x48}}},
        {"Shift-End is End", ESC "[1;2F", {{0x00, 0x4F}}},
        {"Ctrl-Up, enhanced code", ESC "[1;5A", {{0x00, 0x8D}}},
        {"Ctrl-Down, enhanced code", ESC "[1;5B", {{0x00, 0x91}}},
        {"Alt-Left, enhanced code", ESC "[1;3D", {{0x00, 0x9B}}},
        {"Ctrl-Shift-Left is Ctrl-Left", ESC "[1;6D", {{0x00, 0x73}}},
        {"Ctrl-Alt-Left is Alt-Left", ESC "[1;7D", {{0x00, 0x9B}}},
        {"Meta-Left is Alt-Left", ESC "[1;9D", {{0x00, 0x9B}}},
        {"Ctrl-Del", ESC "[3;5~", {{0x00, 0x93}}},
        {"Alt-Ins", ESC "[2;3~", {{0x00, 0xA2}}},
        {"Shift-Del is Del", ESC "[3;2~", {{0x00, 0x53}}},
        {"Ctrl-Home, SS3 with modifier", ESC "O1;5H", {{0x00, 0x77}}},

        // Older forms with the modifier as the only parameter.
        {"Ctrl-Left, CSI 5D", ESC "[5D", {{0x00, 0x73}}},
        {"Ctrl-Left, SS3 5D", ESC "O5D", {{0x00, 0x73}}},
        {"Shift-F1, SS3 2P", ESC "O2P", {{0x00, 0x54}}},

        // rxvt: Shift $, Ctrl ^, Ctrl-Shift @; lower-case arrow finals.
        {"F1, rxvt 11~", ESC "[11~", {{0x00, 0x3B}}},
        {"F4, rxvt 14~", ESC "[14~", {{0x00, 0x3E}}},
        {"Ctrl-Home, rxvt", ESC "[7^", {{0x00, 0x77}}},
        {"Ctrl-End, rxvt", ESC "[8^", {{0x00, 0x75}}},
        {"Ctrl-PgUp, rxvt", ESC "[5^", {{0x00, 0x84}}},
        {"Ctrl-PgDn, rxvt", ESC "[6^", {{0x00, 0x76}}},
        {"Shift-Home, rxvt", ESC "[7$", {{0x00, 0x47}}},
        {"Ctrl-Shift-End, rxvt", ESC "[8@", {{0x00, 0x75}}},
        {"Ctrl-F1, rxvt", ESC "[11^", {{0x00, 0x5E}}},
        {"Shift-F3, rxvt and console", ESC "[25~", {{0x00, 0x56}}},
        {"Shift-F10, rxvt and console", ESC "[34~", {{0x00, 0x5D}}},
        {"Ctrl-Shift-F10, rxvt", ESC "[34^", {{0x00, 0x67}}},
        {"Shift-F11, rxvt", ESC "[23$", {{0x00, 0x87}}},
        {"Shift-F12, rxvt", ESC "[24$", {{0x00, 0x88}}},
        {"Ctrl-F12, rxvt", ESC "[24^", {{0x00, 0x8A}}},
        {"Ctrl-Shift-F11, rxvt", ESC "[23@", {{0x00, 0x89}}},
        {"Ctrl-Left, rxvt", ESC "Od", {{0x00, 0x73}}},
        {"Ctrl-Right, rxvt", ESC "Oc", {{0x00, 0x74}}},
        {"Ctrl-Up, rxvt", ESC "Oa", {{0x00, 0x8D}}},
        {"Shift-Up, rxvt", ESC "[a", {{0x00, 0x48}}},
        {"Shift-Left, rxvt", ESC "[d", {{0x00, 0x4B}}},

        // The text console's F1..F5.
        {"F1, console", ESC "[[A", {{0x00, 0x3B}}},
        {"F3, console", ESC "[[C", {{0x00, 0x3D}}},
        {"F5, console", ESC "[[E", {{0x00, 0x3F}}},
        {"console form, unknown letter", ESC "[[Za", {{0x61, 0x1E}}},

        // Application keypad.
        {"keypad 0", ESC "Op", {{0x30, 0x52}}},
        {"keypad 9", ESC "Oy", {{0x39, 0x49}}},
        {"keypad Enter", ESC "OM", {{0x0D, 0x1C}}},
        {"keypad +", ESC "Ok", {{0x2B, 0x4E}}},
        {"keypad *", ESC "Oj", {{0x2A, 0x37}}},
        {"keypad -", ESC "Om", {{0x2D, 0x4A}}},
        {"keypad .", ESC "On", {{0x2E, 0x53}}},
        {"keypad /", ESC "Oo", {{0x2F, 0x35}}},
        {"keypad 5, SS3 E", ESC "OE", {{0x00, 0x4C}}},
        {"F1, SS3", ESC "OP", {{0x00, 0x3B}}},
        {"F4, SS3", ESC "OS", {{0x00, 0x3E}}},

        // st in its normal keypad mode: editing functions for editing keys.
        {"Ins, st", ESC "[4h", {{0x00, 0x52}}},
        {"Shift-Ins, st", ESC "[4l", {{0x00, 0x52}}},
        {"Ctrl-Ins, st", ESC "[L", {{0x00, 0x92}}},
        {"Del, st", ESC "[P", {{0x00, 0x53}}},
        {"Shift-Del, st", ESC "[2K", {{0x00, 0x53}}},
        {"Ctrl-End, st", ESC "[J", {{0x00, 0x75}}},
        {"Shift-End, st", ESC "[K", {{0x00, 0x4F}}},
        {"Shift-Home, st", ESC "[2J", {{0x00, 0x47}}},
        {"Shift-F1 with a modifier is no Del", ESC "[1;2P", {{0x00, 0x54}}},
        // st in application mode (smkx): the xterm forms above.
        {"Ins, st application mode", ESC "[2~", {{0x00, 0x52}}},
        {"Ctrl-End, st application mode", ESC "[1;5F", {{0x00, 0x75}}},

        // Control characters.
        {"Ctrl-Space", "\0"s, {{0x00, 0x03}}},
        {"Ctrl-A", "\x01", {{0x01, 0x1E}}},
        {"Ctrl-C", "\x03", {{0x03, 0x2E}}},
        {"Tab", "\t", {{0x09, 0x0F}}},
        {"Ctrl-J", "\n", {{0x0A, 0x24}}},
        {"Enter", "\r", {{0x0D, 0x1C}}},
        {"Ctrl-T", "\x14", {{0x14, 0x14}}},
        {"Ctrl-Z", "\x1a", {{0x1A, 0x2C}}},
        {"Ctrl-Backslash", "\x1c", {{0x1C, 0x2B}}},
        {"Ctrl-Right bracket", "\x1d", {{0x1D, 0x1B}}},
        {"Ctrl-Caret", "\x1e", {{0x1E, 0x07}}},
        {"Ctrl-Underscore", "\x1f", {{0x1F, 0x0C}}},
        {"Esc then Esc", ESC ESC, {esc_key, esc_key}},

        // Typed ASCII.
        {"letters", "aZ", {{0x61, 0x1E}, {0x5A, 0x2C}}},
        {"digits and shifted digits",
         "1!0)",
         {{0x31, 0x02}, {0x21, 0x02}, {0x30, 0x0B}, {0x29, 0x0B}}},
        {"punctuation", " ~/?", {{0x20, 0x39}, {0x7E, 0x29}, {0x2F, 0x35}, {0x3F, 0x35}}},

        // Alt: ESC and the key.
        {"Alt-A", ESC "a", {{0x00, 0x1E}}},
        {"Alt-Shift-Q is Alt-Q", ESC "Q", {{0x00, 0x10}}},
        {"Alt-M", ESC "m", {{0x00, 0x32}}},
        {"Alt-1", ESC "1", {{0x00, 0x78}}},
        {"Alt-0", ESC "0", {{0x00, 0x81}}},
        {"Alt-minus", ESC "-", {{0x00, 0x82}}},
        {"Alt-equals", ESC "=", {{0x00, 0x83}}},
        {"Alt-Shift-1 is Alt-1", ESC "!", {{0x00, 0x78}}},
        {"Alt-Space types a blank", ESC " ", {{0x20, 0x39}}},
        {"Alt-Backspace", ESC "\x7f", {{0x00, 0x0E}}},
        {"Alt-Enter", ESC "\r", {{0x00, 0x1C}}},
        {"Esc then Ctrl-C", ESC "\x03", {esc_key, {0x03, 0x2E}}},
        {"Esc Alt-X", ESC ESC "x", {esc_key, {0x00, 0x2D}}},
        {"Esc then a typed character", ESC "\xc3\xa9", {esc_key, {0x82, 0x00}}},

        // Typed UTF-8 to code page 437.
        {"e acute", "\xc3\xa9", {{0x82, 0x00}}},
        {"u umlaut", "\xc3\xbc", {{0x81, 0x00}}},
        {"n tilde", "\xc3\xb1", {{0xA4, 0x00}}},
        {"pound", "\xc2\xa3", {{0x9C, 0x00}}},
        {"sharp s", "\xc3\x9f", {{0xE1, 0x00}}},
        {"box drawing", "\xe2\x94\x80\xe2\x95\xac", {{0xC4, 0x00}, {0xCE, 0x00}}},
        {"shade", "\xe2\x96\x91", {{0xB0, 0x00}}},
        {"Greek", "\xce\xb1\xce\xa9", {{0xE0, 0x00}, {0xEA, 0x00}}},
        {"no-break space", "\xc2\xa0", {{0xFF, 0x00}}},
        {"smiley enters 01h", "\xe2\x98\xba", {{0x01, 0x00}}},
        {"house enters 7Fh", "\xe2\x8c\x82", {{0x7F, 0x00}}},
        {"heart would break: refused", "\xe2\x99\xa5", {refused}},
        {"section sign would erase: refused", "\xc2\xa7", {refused}},
        {"note would end the entry: refused", "\xe2\x99\xaa", {refused}},
        {"euro sign: refused", "\xe2\x82\xac", {refused}},
        {"emoji: refused", "\xf0\x9f\x98\x80", {refused}},
        {"C1 control: refused", "\xc2\x9b", {refused}},
        {"stray continuation",
         "\x80"
         "a",
         {refused, {0x61, 0x1E}}},
        {"lone FFh", "\xff", {refused}},
        {"overlong slash", "\xc0\xaf", {refused, refused}},
        {"overlong three-byte", "\xe0\x80\xaf", {refused, refused, refused}},
        {"surrogate", "\xed\xa0\x80", {refused, refused, refused}},
        {"past 10FFFFh", "\xf4\x90\x80\x80", {refused, refused, refused, refused}},
        {"cut short by ASCII",
         "\xe2\x82"
         "A",
         {refused, {0x41, 0x1E}}},
        {"cut short by ESC", "\xe2" ESC "[A", {refused, {0x00, 0x48}}},
        {"cut short at the end", "\xf0\x9f\x98", {refused}},

        // Sequences that are no key disappear whole.
        {"device attributes",
         ESC "[?62;22c"
             "a",
         {{0x61, 0x1E}}},
        {"cursor report",
         ESC "[12;40R"
             "a",
         {{0x61, 0x1E}}},
        {"cursor report at row 1, column 1",
         ESC "[1;1R"
             "a",
         {{0x61, 0x1E}}},
        {"focus in and out",
         ESC "[I" ESC "[O"
             "a",
         {{0x61, 0x1E}}},
        {"paste markers",
         ESC "[200~"
             "hi" ESC "[201~",
         {{0x68, 0x23}, {0x69, 0x17}}},
        {"unknown number",
         ESC "[99~"
             "a",
         {{0x61, 0x1E}}},
        {"three parameters",
         ESC "[27;5;13~"
             "a",
         {{0x61, 0x1E}}},
        {"intermediate byte",
         ESC "[2 q"
             "a",
         {{0x61, 0x1E}}},
        {"parameter after intermediate",
         ESC "[1 5D"
             "a",
         {{0x61, 0x1E}}},
        {"unknown SS3 final",
         ESC "Oz"
             "a",
         {{0x61, 0x1E}}},
        {"SGR mouse",
         ESC "[<0;10;5M" ESC "[<0;10;5m"
             "a",
         {{0x61, 0x1E}}},
        {"X10 mouse",
         ESC "[M !!"
             "a",
         {{0x61, 0x1E}}},
        {"OSC ended by BEL",
         ESC "]11;rgb:0000/0000/0000\a"
             "a",
         {{0x61, 0x1E}}},
        {"OSC ended by ST",
         ESC "]10;rgb:ffff/ffff/ffff" ESC "\\"
             "a",
         {{0x61, 0x1E}}},
        {"DCS",
         ESC "P1$r0m" ESC "\\"
             "a",
         {{0x61, 0x1E}}},
        {"APC",
         ESC "_Gi=1;OK" ESC "\\"
             "a",
         {{0x61, 0x1E}}},
        {"string with UTF-8 inside",
         ESC "]2;\xc3\x9c\a"
             "a",
         {{0x61, 0x1E}}},
        {"string broken by a key", ESC "]2;abc" ESC "[A", {{0x00, 0x48}}},
        {"CSI broken by Enter", ESC "[1;\r", {{0x0D, 0x1C}}},
        {"CSI broken by ESC", ESC "[1" ESC "[B", {{0x00, 0x50}}},
    };
    return table;
}

// Each row goes in as one string, as when a single read brings a whole sequence.
TEST(KeyDecoder, TerminalBytesGivePcKeys) {
    for (const Row& row : rows()) {
        EXPECT_EQ(text(decode(row.bytes)), text(row.keys)) << row.what << ": " << hex(row.bytes);
    }
}

// A read may end anywhere inside a sequence, so each row is fed byte by byte and then in two parts
// at every inner offset: ESC [ A as 1+1+1, 1+2 and 2+1 bytes.
TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
    for (const Row& row : rows()) {
        std::vector<size_t> every_byte;
        // The offsets run from 1 to size - 1, so a row of one byte has no cuts and goes in whole.
        for (size_t i = 1; i < row.bytes.size(); ++i) every_byte.push_back(i);
        EXPECT_EQ(text(decode_in_pieces(row.bytes, every_byte)), text(row.keys))
            << row.what << ", byte by byte";
        for (size_t cut = 1; cut < row.bytes.size(); ++cut) {
            EXPECT_EQ(text(decode_in_pieces(row.bytes, {cut})), text(row.keys))
                << row.what << ", split at " << cut;
        }
    }
}

TEST(KeyDecoder, TypedCharactersAsOnEveryHost) {
    for (const TypedCharacter& c : typed_characters) {
        // A refused character gives one refusal for the whole character, not one for each of its
        // UTF-8 bytes.
        PcKey want = c.entered == 0 ? refused : PcKey{c.entered, 0x00};
        EXPECT_EQ(text(decode(c.utf8)), text({want})) << c.name;
    }
}

// Sequences that make no key, between typed text. Line entry places what was
// typed whenever no key is waiting, so once they are dropped nothing may
// count as waiting: not the sequence, and not the decoder's state.
TEST(KeyDecoder, DroppedSequencesLeaveNoKeyWaiting) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unknown number", ESC "[99~"},
        {"paste start", ESC "[200~"},
        {"paste end", ESC "[201~"},
        {"focus in", ESC "[I"},
        {"focus out", ESC "[O"},
        {"cursor position report", ESC "[12;40R"},
        {"SGR mouse", ESC "[<0;10;5M"},
        {"X10 mouse", ESC "[M !!"},
        {"unknown SS3 final", ESC "Oz"},
        {"intermediate byte", ESC "[2 q"},
        {"OSC ended by BEL", ESC "]11;rgb:0000/0000/0000\a"},
        {"OSC ended by ST", ESC "]10;rgb:ffff/ffff/ffff" ESC "\\"},
        {"DCS", ESC "P1$r0m" ESC "\\"},
        {"over-long CSI", ESC "[" + std::string(100, '1') + "~"},
        {"two in a row", ESC "[I" ESC "[200~"},
    };
    const std::vector<PcKey> ab = {{0x61, 0x1E}, {0x62, 0x30}};
    const std::vector<PcKey> abcd = {{0x61, 0x1E}, {0x62, 0x30}, {0x63, 0x2E}, {0x64, 0x20}};
    for (const Case& c : cases) {
        // With nothing after it, the sequence comes last, and any part still held would show in
        // the idle checks. With cd after it, a decoder that went on skipping would lose typed
        // characters.
        for (const char* after : {"", "cd"}) {
            std::string bytes = "ab" + c.bytes + after;
            for (bool byte_by_byte : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ": " + hex(bytes) +
                             (byte_by_byte ? ", byte by byte" : ", in one read"));
                KeyDecoder decoder;
                key_decoder_reset(decoder, 0x7F);
                std::vector<PcKey> keys;
                size_t at = 0;
                int rounds = 0;
                // The limit on rounds ends the test if the decoder stops taking bytes, as the
                // offset would then stand still.
                while (at < bytes.size() && ++rounds < 1000) {
                    size_t size = byte_by_byte ? 1 : bytes.size() - at;
                    // Push may take less than offered, so the offset moves by what was taken.
                    at += key_decoder_push(
                        decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + at, size);
                    while (key_decoder_has_key(decoder)) {
                        PcKey key;
                        // A yes from key_decoder_has_key is a promise: the next call has to give a
                        // key at once, without a time-out.
                        ASSERT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::key);
                        keys.push_back(key);
                    }
                }
                // Looks at the first character of after, which for the empty string is the
                // terminator and so false.
                EXPECT_EQ(text(keys), text(*after ? abcd : ab));
                // Idle: nothing buffered, nothing skipped, no escape wait to run.
                PcKey key;
                // The answer has to be empty. need_more would mean that part of a sequence still
                // waits for its time-out.
                EXPECT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::empty);
                EXPECT_EQ(decoder.count, 0u);
            }
        }
    }
}

// A line terminal (an editor's shell buffer) ends a typed line with LF alone:
// there LF is Enter; elsewhere it stays Ctrl-J.
TEST(KeyDecoder, LineFeedIsEnterOnlyOnALineTerminal) {
    for (bool line_terminal : {false, true}) {
        KeyDecoder decoder;
        key_decoder_reset(decoder, 0x7F, line_terminal);
        // The CR directly behind the LF shows two things: it is Enter in both modes, and the pair
        // is not merged into one key.
        std::string bytes = "1\n\r";
        key_decoder_push(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::vector<PcKey> keys;
        PcKey key;
        while (key_decoder_next(decoder, false, key) == KeyDecodeResult::key) keys.push_back(key);
        PcKey line_feed = line_terminal ? PcKey{0x0D, 0x1C} : PcKey{0x0A, 0x24};
        EXPECT_EQ(text(keys), text({{0x31, 0x02}, line_feed, {0x0D, 0x1C}})) << line_terminal;
    }
}

// A key decoded ahead to answer "is one waiting" is the next one taken.
TEST(KeyDecoder, AKeyDecodedAheadComesNext) {
    KeyDecoder decoder;
    key_decoder_reset(decoder, 0x7F);
    std::string bytes = ESC "[Ax";
    key_decoder_push(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // To answer, the decoder has to turn ESC [ A into Up and keep it. The x behind it must neither
    // replace it nor come out first.
    EXPECT_TRUE(key_decoder_has_key(decoder));
    EXPECT_TRUE(key_decoder_has_key(decoder));  // asking again decodes no further
    PcKey key;
    ASSERT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::key);
    EXPECT_EQ(text({key}), text({{0x00, 0x48}}));
    ASSERT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::key);
    EXPECT_EQ(text({key}), text({{0x78, 0x2D}}));

    // A lone ESC is no key yet; once the wait runs out it is Esc.
    bytes = ESC;
    key_decoder_push(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_FALSE(key_decoder_has_key(decoder));
    EXPECT_TRUE(key_decoder_has_key(decoder, true));
    // The question with the time-out has already settled the ESC, so Esc comes out here although
    // this call passes no time-out.
    ASSERT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::key);
    EXPECT_EQ(text({key}), text({esc_key}));
}

// The BIOS codes of F1..F12: plain, Shift, Ctrl, Alt.
TEST(KeyDecoder, FunctionKeysWithEachModifier) {
    // What follows the introducer for F1 to F12. The numbers skip 16 and 22, so they are listed
    // instead of being computed.
    const char* const finals[12] = {"P",   "Q",   "R",   "S",   "15~", "17~",
                                    "18~", "19~", "20~", "21~", "23~", "24~"};
    // The scan codes of F1 for each modifier, with F2 to F10 following on: Ctrl-F3 is 5Eh + 2 =
    // 60h.
    const uint8_t first_scans[4] = {0x3B, 0x54, 0x5E, 0x68};
    // F11 and F12 lie outside those ranges and have their own start for each modifier: Alt-F12 is
    // 8Bh + 1 = 8Ch.
    const uint8_t f11_scans[4] = {0x85, 0x87, 0x89, 0x8B};
    // In the same order as the scan codes: plain, Shift, Ctrl, Alt. The 1 is not sent, since a
    // plain key goes out without a parameter.
    const int modifier_parameters[4] = {1, 2, 5, 3};
    for (int f = 0; f < 12; ++f) {
        std::string name = finals[f];
        bool numbered = name.back() == '~';
        for (int m = 0; m < 4; ++m) {
            std::string bytes;
            if (m == 0) {
                // Plain F1 is ESC O P, and plain F5 is ESC [15~.
                bytes = (numbered ? ESC "[" : ESC "O") + name;
            } else if (numbered) {
                // The modifier goes in front of the tilde, which is cut off and put back: Ctrl-F5
                // is ESC [15;5~.
                bytes = ESC "[" + name.substr(0, name.size() - 1) + ";" +
                        std::to_string(modifier_parameters[m]) + "~";
            } else {
                // With a letter at the end, a 1 fills the first place so that the modifier is the
                // second parameter: Shift-F1 is ESC [1;2P.
                bytes = ESC "[1;" + std::to_string(modifier_parameters[m]) + name;
            }
            // f counts from 0, so 9 is F10, the last of the first range, and 10 is F11, the start
            // of the second.
            uint8_t scan = f < 10 ? first_scans[m] + f : f11_scans[m] + (f - 10);
            EXPECT_EQ(text(decode(bytes)), text({{0x00, scan}})) << hex(bytes);
        }
    }
}

// Backspace is 08h with scan code 0Eh, whichever of the two usual bytes the terminal sends for it.
// The other byte keeps a Ctrl meaning: Ctrl-H for 08h, Ctrl-Backspace for 7Fh.
TEST(KeyDecoder, EraseCharacterIsBackspace) {
    struct Case {
        // With 00h, or a byte that is neither 08h nor 7Fh, 7Fh counts as Backspace; an erase of
        // 15h still decodes as Ctrl-U.
        uint8_t erase;
        std::string bytes;
        std::vector<PcKey> keys;
    } cases[] = {
        {0x7F, "\x7f", {{0x08, 0x0E}}},                    // Backspace
        {0x7F, "\x08", {{0x08, 0x23}}},                    // Ctrl-H
        {0x08, "\x08", {{0x08, 0x0E}}},                    // Backspace
        {0x08, "\x7f", {{0x7F, 0x0E}}},                    // Ctrl-Backspace
        {0x00, "\x7f\x08", {{0x08, 0x0E}, {0x08, 0x23}}},  // VERASE unset
        {0x15, "\x7f\x15", {{0x08, 0x0E}, {0x15, 0x16}}},  // not a Backspace byte
    };
    for (const Case& c : cases) {
        // Converted to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(text(decode(c.bytes, c.erase)), text(c.keys))
            << "erase " << int(c.erase) << ": " << hex(c.bytes);
    }
}

// What was buffered when the escape wait ran out counts as it stands; what
// comes later is parsed afresh.
TEST(KeyDecoder, TimeOutSettlesTheBufferedBytes) {
    // The time-out falls between before and after, and keys lists what both give together. ESC
    // [1;5 followed in time by D would be Ctrl-Left; after the time-out the part is dropped and
    // the D is a typed letter.
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        std::vector<PcKey> keys;
    } cases[] = {
        {"ESC alone", ESC, "", {esc_key}},
        {"ESC, then x", ESC, "x", {esc_key, {0x78, 0x2D}}},
        {"ESC ESC, then x", ESC ESC, "x", {esc_key, esc_key, {0x78, 0x2D}}},
        {"x ESC", "x" ESC, "", {{0x78, 0x2D}, esc_key}},
        {"ESC [ is Alt-[", ESC "[", "A", {{0x00, 0x1A}, {0x41, 0x1E}}},
        {"ESC O is Alt-O", ESC "O", "P", {{0x00, 0x18}, {0x50, 0x19}}},
        {"ESC ] is Alt-]", ESC "]", "x", {{0x00, 0x1B}, {0x78, 0x2D}}},
        {"part of a CSI is dropped", ESC "[1;5", "D", {{0x44, 0x20}}},
        {"part of the console form is dropped", ESC "[[", "A", {{0x41, 0x1E}}},
        {"part of UTF-8 is refused", "\xc3", "a", {refused, {0x61, 0x1E}}},
        {"part of a 4-byte UTF-8", "\xf0\x9f\x98", "\x80", {refused, refused}},
        {"an open string ends", ESC "]2;title", "ab", {{0x61, 0x1E}, {0x62, 0x30}}},
        {"an open string ends at its ESC", ESC "]2;t" ESC, "\\", {{0x5C, 0x2B}}},
        {"a long CSI ends", ESC "[" + std::string(40, '1'), "~a", {{0x7E, 0x29}, {0x61, 0x1E}}},
    };
    for (const Case& c : cases) {
        Feeder feeder;
        feeder.push(c.before);
        // The same decoder goes on to read the second part, so a skipping state left over from an
        // open string or a long CSI would swallow its first bytes.
        feeder.time_out();
        feeder.push(c.after);
        feeder.time_out();
        EXPECT_FALSE(feeder.broken) << c.what;
        EXPECT_EQ(text(feeder.keys), text(c.keys)) << c.what;
    }
}

TEST(KeyDecoder, WaitsWhileASequenceMayContinue) {
    // Each of these could still grow into a key, a sequence to drop or a character, so none may be
    // settled early.
    for (std::string partial : {ESC, ESC "[", ESC "[1;", ESC "O", ESC "[[", ESC "]", "\xe2\x82"}) {
        KeyDecoder decoder;
        key_decoder_reset(decoder, 0x7F);
        key_decoder_push(decoder, reinterpret_cast<const uint8_t*>(partial.data()), partial.size());
        PcKey key;
        // need_more, unlike empty, tells the caller that bytes are held and that a time-out would
        // settle them.
        EXPECT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::need_more)
            << hex(partial);
    }
}

// The first case is 32 bytes long and still gives Ctrl-Up, as leading zeros do not change the
// parameter 1. The others outgrow the buffer and are dropped up to their final byte, or up to the
// Enter that breaks them off, which is itself kept as a key.
TEST(KeyDecoder, LongSequencesAreSkippedPastTheBuffer) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<PcKey> keys;
    } cases[] = {
        {"CSI within the limit", ESC "[" + std::string(26, '0') + "1;5A", {{0x00, 0x8D}}},
        {"over-long CSI",
         ESC "[" + std::string(200, '0') +
             "1;5A"
             "a",
         {{0x61, 0x1E}}},
        {"over-long CSI broken by Enter", ESC "[" + std::string(100, '1') + "\r", {{0x0D, 0x1C}}},
        {"long OSC",
         ESC "]52;c;" + std::string(500, 'Q') +
             "\a"
             "a",
         {{0x61, 0x1E}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(decode(c.bytes)), text(c.keys)) << c.what;
        // The cuts fall within the introducer and around offsets 32 and 64. Those beyond the end
        // of a shorter input are ignored.
        EXPECT_EQ(text(decode_in_pieces(c.bytes, {1, 2, 3, 30, 31, 32, 33, 64, 65})), text(c.keys))
            << c.what << ", in pieces";
    }
}

TEST(KeyDecoder, PushTakesOnlyWhatFits) {
    KeyDecoder decoder;
    key_decoder_reset(decoder, 0x7F);
    std::string many(100, 'a');
    const auto* data = reinterpret_cast<const uint8_t*>(many.data());
    size_t taken = key_decoder_push(decoder, data, many.size());
    // The return value is the only sign of how much was taken, and the caller has to offer the
    // rest again.
    EXPECT_EQ(taken, sizeof decoder.bytes);
    // A full buffer takes nothing and leaves what it holds alone.
    EXPECT_EQ(key_decoder_push(decoder, data, many.size()), 0u);
    PcKey key;
    EXPECT_EQ(key_decoder_next(decoder, false, key), KeyDecodeResult::key);
    // The key taken out was a single byte long, so there is room for exactly one more.
    EXPECT_EQ(key_decoder_push(decoder, data + taken, many.size() - taken), 1u);
}

// 00h/00h is the BIOS's Ctrl-Break, which ends the program: no byte a
// terminal sends may come out as it.
TEST(KeyDecoder, NoShortInputGivesCtrlBreak) {
    // Reports the first bad input and returns false, so that the loops can stop there and not
    // repeat the failure for thousands of pairs.
    auto check = [](const std::string& bytes) {
        for (PcKey key : decode(bytes)) {
            // Both halves have to be 0. Ctrl-Space also has the character 00h, but its scan code
            // is 03h.
            if (key == PcKey{0x00, 0x00}) {
                ADD_FAILURE() << hex(bytes);
                return false;
            }
        }
        return true;
    };
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // Built from a list of two characters, because either may be 0, which would end a C
            // string early.
            std::string pair{static_cast<char>(first), static_cast<char>(second)};
            // All 65536 pairs are tried alone and behind an ESC, which also covers Alt keys and
            // the openings of sequences.
            if (!check(pair) || !check(ESC + pair)) return;
        }
    }
}

// Random streams: no overflow, no endless loop, never waiting on a full
// buffer, and the same keys however the stream is cut.
TEST(KeyDecoder, RandomStreamsAreSafeAndSplitIndependent) {
    // The fixed seed makes every run produce the same streams, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Bytes that open, continue and end sequences. A repeated byte is drawn more often, and ESC
    // stands here three times.
    const std::string likely = ESC ESC ESC "[[O]P_\\;;0123456789~$^@ABCDHMPZaz\a\r\x7f\x18";
    auto random_byte = [&] {
        // A quarter of the bytes are arbitrary, a quarter are UTF-8 leads, continuations or bytes
        // that are never valid, and half come from likely. Purely arbitrary bytes would seldom
        // form a sequence worth breaking.
        switch (random() % 4) {
            case 0:
                return static_cast<char>(random() % 256);
            case 1:
                return "\x80\xbf\xc3\xe2\xf0\xf4\xed\xff"[random() % 8];
            default:
                return likely[random() % likely.size()];
        }
    };
    for (int stream = 0; stream < 3000; ++stream) {
        std::string bytes(random() % 300, ' ');
        for (char& byte : bytes) byte = random_byte();

        std::vector<size_t> cuts;
        // Pieces of 1 to 8 bytes. The cuts rise strictly and stay inside the stream, as
        // decode_in_pieces needs.
        for (size_t at = 1 + random() % 8; at < bytes.size(); at += 1 + random() % 8) {
            cuts.push_back(at);
        }
        std::vector<PcKey> whole = decode(bytes);
        ASSERT_EQ(text(decode_in_pieces(bytes, cuts)), text(whole)) << hex(bytes);
        // No key comes from less than one byte, so a longer list would mean that something was
        // decoded twice.
        EXPECT_LE(whole.size(), bytes.size());

        // A second pass over the same pieces, with a time-out after about one in three. These can
        // change the keys, as an ESC cut off from its sequence becomes Esc, so only the bounds are
        // checked and not the list.
        Feeder feeder;
        size_t start = 0;
        for (size_t cut : cuts) {
            feeder.push(bytes.substr(start, cut - start));
            if (random() % 3 == 0) feeder.time_out();
            start = cut;
        }
        feeder.push(bytes.substr(start));
        feeder.time_out();
        ASSERT_FALSE(feeder.broken) << hex(bytes);
        // The closing time-out has to empty the buffer, whatever was open when the stream ended.
        EXPECT_EQ(feeder.decoder.count, 0u) << hex(bytes);
        EXPECT_LE(feeder.keys.size(), bytes.size());
    }
}

}  // namespace
}  // namespace vorline
