// One pass of the dialogue in a pseudo-terminal read back through libvterm,
// for a program built or installed elsewhere (another system's root, an
// emulator): the first prompt, 25 and 0, the last question, q, exit 0.
// On failure, the screen and the keys sent.
//
//   vorline_first_prompt COMMAND [ARGUMENT...]
#include <cstdio>
#include <string>

#include "expected_screens.h"
#include "pty_terminal.h"

using namespace vorline::e2e;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: vorline_first_prompt COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    PtyTerminal t;
    PtyOptions options;
    options.argv.assign(argv + 1, argv + argc);
    if (!pty_start(t, options)) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[1], t.error.c_str());
        return 1;
    }
    struct Step {
        int row;
        std::string_view prompt;
        const char* keys;
    };
    const Step steps[] = {
        {1, wis_prompt, "25\r"},
        {2, int_prompt, "0\r"},
        {14, answer_prompt, "q\r"},
    };
    for (const Step& step : steps) {
        if (!pty_wait_prompt(t, step.row, step.prompt)) {
            std::fprintf(stderr, "no \"%s\" on row %d\n%s", std::string(step.prompt).c_str(),
                         step.row, pty_dump(t).c_str());
            return 1;
        }
        pty_type(t, step.keys);
    }
    if (!pty_wait_exit(t) || !t.exit_status || !t.exit_status->exited || t.exit_status->code != 0) {
        std::fprintf(stderr, "after q: %s\n%s", describe_exit(t).c_str(), pty_dump(t).c_str());
        return 1;
    }
    std::printf("%s\n", pty_row(t, 1).c_str());
    return 0;
}
