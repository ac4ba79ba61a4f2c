// The program: the command line is answered first; then the frame starts it
// and the calculator's dialogue runs until it ends it.
#include "calculator/dialogue.h"
#include "command_line.h"
#include "frame/program.h"

int main(int argc, char** argv) {
    if (auto exit_status = vorline::answer_command_line(argc, argv)) return *exit_status;
    vorline::start_program();
    vorline::run_calculator();
}
