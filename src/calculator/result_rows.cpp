/*
 * Prints the total first and then the four derived values as labelled rows, each built from pieces
 * that stay on the line until one of them ends it.
 */
#include "calculator/derived_values.h"
#include "console/screen_output.h"

namespace vorline {

void print_results(const DerivedValues& values) {
    print_text("", end_line);
    print_text("You will get ", stay_on_line);
    print_integer(values.total_ac, stay_on_line);
    print_text("ac divided to", end_line);
    print_text("", end_line);
    print_text("Protection = ", stay_on_line);
    print_integer(values.protection, end_line);
    print_text("", end_line);
    print_text("Barrier = ", stay_on_line);
    print_integer(values.barrier, end_line);
    print_text("", end_line);
    print_text("stone =", stay_on_line);
    print_integer(values.stone, end_line);
    print_text("", end_line);
    print_text("Also Earthen stength will give you ", stay_on_line);
    // Stays on the line because the unit follows the number, as in the row of the total.
    print_integer(values.earthen_strength, stay_on_line);
    print_text("strength", end_line);
    print_text("", end_line);
}

}  // namespace vorline
