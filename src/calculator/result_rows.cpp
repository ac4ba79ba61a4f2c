#include "calculator/derived_values.h"
#include "console/screen_output.h"

namespace vorline {

void print_results(const DerivedValues& values) {
    print_text("", end_line);
    print_row("You will get ", values.total_ac, "ac divided to", end_line);
    print_text("", end_line);
    print_row("Protection = ", values.protection, "", end_line);
    print_text("", end_line);
    print_row("Barrier = ", values.barrier, "", end_line);
    print_text("", end_line);
    print_row("stone =", values.stone, "", end_line);
    print_text("", end_line);
    print_row("Also Earthen stength will give you ", values.earthen_strength, "strength", end_line);
    print_text("", end_line);
}

}  // namespace vorline
