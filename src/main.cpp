#include "frame/program.h"

int main() {
    vorline::start_program();
}
