/*
 * Prints the total and the four values as labelled rows; bench/straight_line.c repeats these
 * texts, so a label changed here must change there too.
 */
#include "calculator/derived_values.h"
#include "console/screen_output.h"

namespace vorline {

void print_results(const DerivedValues& values) {
    print_text("", end_line);
    print_row("You will get ", values.total_ac, "ac divided to");
    print_row("Protection = ", values.protection, "");
    print_row("Barrier = ", values.barrier, "");
    print_row("stone =", values.stone, "");
    print_row("Also Earthen stength will give you ", values.earthen_strength, "strength");
}

}  // namespace vorline
