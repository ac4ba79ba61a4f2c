// The program: the frame starts it, the calculator's dialogue runs until it
// ends it.
#include "calculator/dialogue.h"
#include "frame/program.h"

int main() {
    vorline::start_program();
    vorline::run_calculator();
}
