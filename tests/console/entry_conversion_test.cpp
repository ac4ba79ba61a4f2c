/*
 * Checks how a typed line becomes held values, or why it is refused, by running check_entry_line
 * on tables of entries and a few single lines. Integer entries go through integer_entry, which
 * folds value, rejection and error into one int so that a table row needs just one expected
 * number. Text entries are compared through the held text. The remaining tests cover item counts,
 * the error catcher's state afterwards and a line of 255 characters.
 */
#include "console/entry_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/run_time_errors.h"
#include "platform/machine/real_number.h"

namespace vorline {
namespace {

// Outside the 16-bit range, so no integer entry can give it as a value.
constexpr int rejected = -100000;  // "Redo from start" alone
// Errors are the negated error numbers. They lie within the integer range, so a case whose value
// is -6 or -13 could not be told from an error; the table has none.
constexpr int overflow = -6;
constexpr int type_mismatch = -13;

// The arithmetic's faults as errors, while one lives.
struct FaultsRaiseErrors {
    FaultsRaiseErrors() { set_real_fault_handler(raise_real_fault); }
    // Clears the handler rather than restoring an earlier one, so two of these must not overlap.
    ~FaultsRaiseErrors() { set_real_fault_handler(nullptr); }
};

// The value of one integer item, or how the line is rejected.
int integer_entry(std::string_view line) {
    // Must be alive before the check runs, so that a fault in the conversion arrives as a
    // conversion_error verdict.
    FaultsRaiseErrors faults;
    ItemList items{1, omit_query, {ItemKind::integer}};
    HeldValues held{};
    LineCheck check = check_entry_line(line, items, held);
    switch (check.verdict) {
        case LineVerdict::accepted:
            return held.integers[0];
        case LineVerdict::rejected:
            return rejected;
        case LineVerdict::conversion_error:
            return -check.error;
    }
    return 0;
}

struct IntegerCase {
    const char* entry;
    int expected;
};

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4. The range is checked after
// rounding, so 32767.5 becomes 32768 and overflows while -32768.5 becomes -32768 and fits. Spaces
// inside a decimal number are skipped, but not after &H. Hexadecimal up to FFFF is taken as 16
// bits with a sign, so &HFFFF is -1, while &H10000 is 65536 and overflows.
const IntegerCase integer_cases[] = {
    {"", 0},
    {"  42  ", 42},
    {"+42", 42},
    {"- 4 2", -42},
    {"1 000", 1000},
    {"2.5", 2},
    {"3.5", 4},
    {"-2.5", -2},
    {"2.51", 3},
    {"0.5", 0},
    {".5", 0},
    {"1.5", 2},
    {"5.", 5},
    {"32767", 32767},
    {"32768", overflow},
    {"-32768", -32768},
    {"-32769", overflow},
    {"32767.5", overflow},
    {"32767.49", 32767},
    {"-32768.5", -32768},
    {"-32768.51", overflow},
    {"1E3", 1000},
    {"1e3", 1000},
    {"1D3", 1000},
    {"1d+3", 1000},
    {"1E", 1},
    {"2.5E-1", 0},
    {"25E-1", 2},
    {"1E400", overflow},
    {"1E-400", 0},
    {"1E99999999999", overflow},
    {"123456789012345678901234567890E-26", 1235},
    {"0000000000000000000000000012", 12},
    {"0.0000000000000000000000000012E28", 12},
    {"2.50000000000000001", 2},  // rounded to double it is exactly 2.5
    {"2.5000000000000003", 3},
    {"&H10", 16},
    {"&h10", 16},
    {"&O17", 15},
    {"&o17", 15},
    {"&17", 15},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H7FFF", 32767},
    {"&HFFFFFFFF", -1},
    {"&H10000", overflow},
    {"&H100000000", overflow},
    {"&H-1", -1},
    {"&H-8000", -32768},
    {"&H-FFFF", overflow},
    {"&H", 0},
    {"&", 0},
    {"&H 10", rejected},
    {"&8", rejected},  // 8 is no octal digit: 0, then the 8 is left over
    {"12%", 12},
    {"1.5%", type_mismatch},
    {"70000%", type_mismatch},
    {"&HFFFF%", -1},
    {"&HFFFFFFFF%", type_mismatch},
    {"&H-1%", -1},
    {"12&", 12},
    {"1.5&", type_mismatch},
    {"70000&", overflow},
    {"3000000000&", type_mismatch},
    {"&HFFFF&", overflow},
    {"&H7FFF&", 32767},
    {"&H80000000&", type_mismatch},
    {"2.5#", 2},
    {"2.5!", 2},
    {"3.5!", 4},
    {"12 %", 12},
    {"abc", rejected},
    {"12abc", rejected},
    {"1,2", rejected},
    {"12%%", rejected},
    {"-", 0},
    {".", 0},
    {"E5", 0},
    {"1..2", rejected},
};

TEST(EntryConversion, IntegerItems) {
    // In the suffix rows a number that does not fit the suffix's own type is a type mismatch; one
    // that fits it but not the 16-bit item overflows. So 70000% mismatches, 70000& overflows and
    // 3000000000& mismatches again.
    for (const IntegerCase& c : integer_cases) {
        EXPECT_EQ(integer_entry(c.entry), c.expected) << "entry \"" << c.entry << "\"";
    }
}

struct TextCase {
    const char* entry;
    const char* expected;  // nullptr: rejected
};

// Spaces around an item go, those inside quotes stay. A quote counts only as the first character,
// may lack its closing partner, and allows nothing but spaces after it. An unquoted comma starts a
// second item, which a one-item list refuses.
const TextCase text_cases[] = {
    {" q ", "q"},
    {"\"a,b\"", "a,b"},
    {"a,b", nullptr},
    {"\"ab", "ab"},
    {"\"ab\"c", nullptr},
    {"\"ab\"  ", "ab"},
    {"\" q\"", " q"},
    {"", ""},
    {"    ", ""},
    {"Q", "Q"},
    {"say \"hi\"", "say \"hi\""},
    {"x  y  ", "x  y"},
};

TEST(EntryConversion, TextItems) {
    ItemList items{1, omit_query, {ItemKind::text}};
    for (const TextCase& c : text_cases) {
        HeldValues held{};
        LineCheck check = check_entry_line(c.entry, items, held);
        if (c.expected == nullptr) {
            EXPECT_EQ(check.verdict, LineVerdict::rejected) << c.entry;
        } else {
            // Stops the test here, as a refused line leaves no text worth comparing.
            ASSERT_EQ(check.verdict, LineVerdict::accepted) << c.entry;
            EXPECT_EQ(held.texts[0].view(), c.expected) << c.entry;
        }
    }
}

TEST(EntryConversion, SeveralItemsNeedTheirCommas) {
    ItemList items{2, omit_query, {ItemKind::integer, ItemKind::text}};
    HeldValues held{};
    ASSERT_EQ(check_entry_line(" 7 , \"x,y\" ", items, held).verdict, LineVerdict::accepted);
    EXPECT_EQ(held.integers[0], 7);
    // Values are held by the item's position in the list, not by its count within a kind, so the
    // text is at 1.
    EXPECT_EQ(held.texts[1].view(), "x,y");
    EXPECT_EQ(check_entry_line("7", items, held).verdict, LineVerdict::rejected);
    EXPECT_EQ(check_entry_line("7,a,b", items, held).verdict, LineVerdict::rejected);
}

TEST(EntryConversion, CatcherIsEmptyAfterEveryLine) {
    // 99999 is beyond 32767 and takes the error path; 12 below takes the normal one. Both must
    // leave the catcher empty.
    integer_entry("99999");
    EXPECT_FALSE(error_catcher);
    integer_entry("12");
    EXPECT_FALSE(error_catcher);
}

TEST(EntryConversion, LongestLineBecomesOneText) {
    std::string line(255, 'x');
    ItemList items{1, omit_query, {ItemKind::text}};
    HeldValues held{};
    ASSERT_EQ(check_entry_line(line, items, held).verdict, LineVerdict::accepted);
    EXPECT_EQ(held.texts[0].view(), line);
}

}  // namespace
}  // namespace vorline
