// Line entry fed the bytes a terminal sends, through the key decoder.
#include <gtest/gtest.h>

#include <string>

#include "line_entry_fixture.h"
#include "platform/testing/testing_terminal_keys.h"

namespace vorline {
namespace {

// Typed text around terminal sequences that make no key: once nothing more
// comes, everything typed stands on the screen with the cursor behind it.
TEST_F(LineEntryTest, TypingAroundDroppedSequencesIsShown) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"unknown key after the text", "ab\x1b[99~", "ab"},
        {"paste markers around the text", "\x1b[200~ab\x1b[201~", "ab"},
        {"focus report after the text", "ab\x1b[I", "ab"},
        {"focus report between", "ab\x1b[Icd", "abcd"},
        {"an OSC reply after the text", "ab\x1b]11;rgb:0/0/0\a", "ab"},
        {"a sequence still open after the text", "ab\x1b[1;", "ab"},
        {"an ignored key after the text", "ab\x1b[1;5A", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        testing_terminal_keys_start();
        testing_terminal_keys_push(c.bytes);
        type_and_wait({});
        EXPECT_EQ(entry_row(4), c.shown + std::string(4 - c.shown.size(), ' '));
        EXPECT_EQ(hardware_column(), entry_column + static_cast<int>(c.shown.size()));
        EXPECT_EQ(io.cursor_column, entry_column + static_cast<int>(c.shown.size()));
    }
}

}  // namespace
}  // namespace vorline
