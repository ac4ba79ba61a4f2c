/*
 * Runs the dialogue as an endless loop: clear the screen, read two integers, compute and print the
 * values, then ask whether to go on. Each call that can fail is preceded by a mark of its
 * location, since an error report uses the one last set. The loop ends only through end_program.
 */
#include "calculator/dialogue.h"

#include "calculator/derived_values.h"
#include "calculator/dialogue_calls.h"
#include "console/prompted_input.h"
#include "console/screen_output.h"
#include "frame/program.h"

namespace vorline {

namespace {

// The dialogue's values live for the whole run.
struct DialogueValues {
    int16_t wis_score = 0;
    int16_t int_score = 0;
    DerivedValues derived{};
    TextValue answer;
};

DialogueValues dialogue;

constexpr ItemList one_integer{1, omit_query, {ItemKind::integer}};
constexpr ItemList one_text{1, omit_query, {ItemKind::text}};

void ask_integer(DialogueCall call, PlainText prompt, int16_t& destination) {
    // The first pointer takes an integer and the second a text; the one set must match the kind in
    // the ItemList.
    ItemDestination to{&destination, nullptr};
    mark_dialogue_call(call);
    input_items(prompt, one_integer, &to);
}

}  // namespace

void run_calculator() {
    set_error_location(dialogue_start_location);
    for (;;) {
        mark_dialogue_call(DialogueCall::clear_screen);
        clear_screen(ClearSelector::text_window_and_key_row);
        ask_integer(DialogueCall::wis_input, "Input your wis: ", dialogue.wis_score);
        ask_integer(DialogueCall::int_input, "Input your int: ", dialogue.int_score);
        dialogue.derived = compute_derived_values(dialogue.wis_score, dialogue.int_score);
        mark_dialogue_call(DialogueCall::print_results);
        print_results(dialogue.derived);
        for (;;) {
            ItemDestination to{nullptr, &dialogue.answer};
            mark_dialogue_call(DialogueCall::answer_input);
            input_items("Input q to exit or a to start again: ", one_text, &to);
            // The match is exact, so "Q" just asks again, with the results still on the screen.
            if (dialogue.answer.view() == "q") end_program();
            if (dialogue.answer.view() == "a") break;
        }
    }
}

}  // namespace vorline
