/*
 * Brings the program up and takes it down, with the shared frame record carrying state from one to
 * the other. start_program has to run first, since it fills in what close_down later reads. A
 * normal end, a report and a lost console leave through close_down, which picks its steps by
 * exit_reason before it terminates.
 */
#include "frame/program.h"

#include <cstring>

#include "console/dos_console.h"
#include "console/io_state.h"
#include "console/screen_output.h"
#include "errors/messages.h"
#include "errors/run_time_errors.h"
#include "frame/error_reports.h"
#include "frame/report_output.h"
#include "platform/machine/real_number.h"

namespace vorline {

FrameState frame;

namespace {

constexpr int exit_pause_milliseconds = 200;

// A non-blank "NO87=" value is shown at once; the entry itself decides only
// whether the coprocessor counts as used.
bool show_no87_setting() {
    const char* const* entries = host_environment();
    if (entries == nullptr) return false;
    for (; *entries != nullptr; ++entries) {
        const char* entry = *entries;
        if (std::strncmp(entry, "NO87=", 5) != 0) continue;
        const char* value = entry + 5;
        while (*value == ' ') ++value;
        if (*value != '\0') {
            dos_write_stdout(value, std::strlen(value));
            dos_write_stdout("\r\n", 2);
        }
        return true;
    }
    return false;
}

[[noreturn]] void end_on_lost_console() {
    // Keeps close_down out of the key wait in exit_pause, even when a report has already set
    // exit_reason.
    frame.console_lost = true;
    close_down(0);
}

}  // namespace

void install_report_handlers() {
    set_error_report_handler(show_error_report);
    set_break_report_handler(show_break_report);
}

void start_program() {
    host_start();

    frame = FrameState{};
    frame.dos_version = host_dos_version();
    if (frame.dos_version.major < 2) host_terminate(0);

    frame.coprocessor_used = !show_no87_setting();
    set_real_fault_handler(raise_real_fault);
    install_report_handlers();

    // Major and minor are packed into one number: 2.10 gives 2 * 256 + 10 = 522, which is 020Ah
    // and passes, while minor 1 gives 513 and stops here.
    if (frame.dos_version.major * 256 + frame.dos_version.minor < 0x020A) {
        report_line_end();
        report_text(lookup_message(requires_dos_message));
        report_line_end();
        // With this reason close_down skips its restoring steps; saved_break_checking has not been
        // filled yet.
        frame.exit_reason = requires_dos_message;
        close_down(0);
    }

    frame.enhanced_keyboard = true;
    set_enhanced_keyboard(frame.enhanced_keyboard);
    console_start();

    set_console_redirection(!host_handle_is_console(0), !host_handle_is_console(1));
    // Read before the next line switches checking off, so that close_down can put back the setting
    // found here.
    frame.saved_break_checking = host_break_checking();
    host_set_break_checking(false);
    host_set_console_lost_handler(end_on_lost_console);

    frame.exit_reason = 0;
}

void end_program() {
    frame.exit_reason = 0;
    close_down(0);
}

void close_down(uint8_t exit_code) {
    // From 9800h on the start-up failed before it changed anything to put back.
    if (frame.exit_reason < requires_dos_message) {
        // A normal end has reason 0 and does not wait; a report waits only with both streams on
        // the console.
        if (frame.exit_reason != 0 && !io.input_redirected && !io.output_redirected &&
            !frame.console_lost) {
            exit_pause();
        }
        if (io.screen_used) console_end();
        host_set_break_checking(frame.saved_break_checking);
    }
    host_terminate(exit_code);
}

void exit_pause() {
    report_line_end();
    report_text(lookup_message(hit_any_key_message));
    host_pause_discarding_keys(exit_pause_milliseconds);
    host_read_key();
    report_line_end();
}

}  // namespace vorline
