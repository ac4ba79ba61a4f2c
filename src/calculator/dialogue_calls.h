// Where each call of the dialogue that can fail stands, for the location in
// an error report. Fixed values, the same in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "errors/run_time_errors.h"

namespace vorline {

enum class DialogueCall : uint8_t {
    clear_screen,
    wis_input,
    int_input,
    print_results,
    answer_input
};

constexpr uint16_t dialogue_code_segment = 0x0B2E;

// Where the dialogue begins, before its first call.
constexpr ErrorLocation dialogue_start_location{dialogue_code_segment, 0x0010};

// The return address behind each call, in the order of the enumeration.
constexpr ErrorLocation dialogue_call_locations[] = {
    {dialogue_code_segment, 0x001D},  // clear_screen
    {dialogue_code_segment, 0x0038},  // wis_input
    {dialogue_code_segment, 0x0053},  // int_input
    {dialogue_code_segment, 0x0061},  // print_results
    {dialogue_code_segment, 0x007C},  // answer_input
};

static_assert(std::size(dialogue_call_locations) ==
              static_cast<size_t>(DialogueCall::answer_input) + 1);

// Records the location of the call about to be made, for raise_error.
inline void mark_dialogue_call(DialogueCall call) {
    set_error_location(dialogue_call_locations[static_cast<size_t>(call)]);
}

}  // namespace vorline
