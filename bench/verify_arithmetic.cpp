// Checks the four formulas for every pair of 16-bit entries against the x87
// unit of this machine and prints a checksum of all results per value, so
// that machines without one can compare their figures.
//
//   verify_arithmetic [--software-only] [--threads N] [--all-pairs]
//                     [--wis FIRST..LAST] [--stride N]
//
// --all-pairs checks compute_derived_values itself on every pair, not a
// spread of them: its integer shortcut must agree everywhere.
// --wis and --stride take every Nth wis from FIRST to LAST (each with every
// int): a sample whose checksums any machine can compare in seconds. The
// exhaustive run, the default, takes minutes even on the x87.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "calculator/derived_values.h"
#include "platform/machine/real_number.h"
#include "platform/machine/wide_division.h"
#include "verify_x87.h"

namespace {

using vorline::Real;

// These constants are kept apart from those in derived_values.cpp, so that cross_check_formulas
// finds a change made on one side only.
struct Formula {
    const char* name;
    int16_t d1;
    int16_t k;
    int16_t d2;
};
// The position here is the value number used in the tables, the tallies, Mismatch and the checksum
// keys. The first three entries are the ones summed into the total, so reordering changes both the
// checksums and the total.
constexpr Formula formulas[4] = {
    {"protection", 50, 3, 100},
    {"barrier", 25, 5, 50},
    {"stone", 13, 10, 25},
    {"earthen_strength", 15, 10, 20},
};
constexpr int value_count = 4;
constexpr int score_count = 65536;

// Spreads neighbouring keys over all 64 bits; the unsigned products wrap. Changing any constant or
// shift changes each checksum, and figures from other machines no longer compare.
uint64_t splitmix64(uint64_t z) {
    z += 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Maps a table index to its score in rising order: 0 gives -32768, 32768 gives 0 and 65535 gives
// 32767.
int16_t score(int index) {
    return static_cast<int16_t>(index - 32768);
}

// The partial results of each formula: x = wis / d1 + k depends on wis
// alone, y = int / d2 on int alone.
struct Tables {
    // Indexed by formula, then by score index. With both partial results ready, a pair costs one
    // addition and one rounding per formula instead of two divisions more.
    std::vector<Real> x[value_count];
    std::vector<Real> y[value_count];
#ifdef VERIFY_HAVE_X87
    // These stay empty when the x87 is not used, so they may be read only under use_x87.
    std::vector<long double> x87_x[value_count];
    std::vector<long double> x87_y[value_count];
#endif
};

struct Mismatch {
    int value;
    int16_t wis;
    int16_t in;
    int16_t mine;
    int16_t reference;
};

struct Tally {
    uint64_t checksum[value_count] = {};
    // One slot per formula and a last one, at value_count, for the total.
    int16_t low[value_count + 1];
    int16_t high[value_count + 1];
    uint64_t pairs = 0;
    uint64_t mismatches = 0;
    bool x87_faulted = false;
    std::vector<Mismatch> first_mismatches;

    Tally() {
        // The limits start the wrong way round so that the first result replaces both. A tally
        // whose worker got no work then leaves the merged range as it is.
        std::fill(std::begin(low), std::end(low), INT16_MAX);
        std::fill(std::begin(high), std::end(high), INT16_MIN);
    }
};

constexpr size_t mismatches_shown = 10;

// Counts every mismatch but keeps the details of the first few, so a run that fails everywhere
// does not fill memory. Without an x87 nothing calls it, hence the attribute.
[[maybe_unused]] void note_mismatch(Tally& tally, const Mismatch& mismatch) {
    ++tally.mismatches;
    if (tally.first_mismatches.size() < mismatches_shown) {
        tally.first_mismatches.push_back(mismatch);
    }
}

void note_range(Tally& tally, int slot, int16_t result) {
    tally.low[slot] = std::min(tally.low[slot], result);
    tally.high[slot] = std::max(tally.high[slot], result);
}

#ifdef VERIFY_HAVE_X87
// The x87 format holds 64 significant bits, so a significand of up to that width converts without
// rounding, and ldexp then changes the exponent alone.
long double as_long_double(Real x) {
    long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
    return x.negative ? -magnitude : magnitude;
}
#endif

Tables build_tables([[maybe_unused]] bool use_x87, uint64_t& partial_mismatches) {
    Tables tables;
    partial_mismatches = 0;
#ifdef VERIFY_HAVE_X87
    // The partial results are computed on the calling thread, which needs its own control word;
    // those set later by the workers do not reach it.
    if (use_x87) verify::x87_set_control_word();
#endif
    for (int f = 0; f < value_count; ++f) {
        const Formula& formula = formulas[f];
        tables.x[f].resize(score_count);
        tables.y[f].resize(score_count);
        for (int index = 0; index < score_count; ++index) {
            // Division and addition round separately, in the order compute_value uses for ties.
            // Joining them into one step could change the last bit and with it the rounding of a
            // halfway case.
            Real x = vorline::real_divide(vorline::real_from_int16(score(index)),
                                          vorline::real_from_int16(formula.d1));
            tables.x[f][index] = vorline::real_add(x, vorline::real_from_int16(formula.k));
            tables.y[f][index] = vorline::real_divide(vorline::real_from_int16(score(index)),
                                                      vorline::real_from_int16(formula.d2));
        }
#ifdef VERIFY_HAVE_X87
        if (!use_x87) continue;
        tables.x87_x[f].resize(score_count);
        tables.x87_y[f].resize(score_count);
        for (int index = 0; index < score_count; ++index) {
            tables.x87_x[f][index] = verify::x87_wis_partial(score(index), formula.d1, formula.k);
            tables.x87_y[f][index] = verify::x87_int_partial(score(index), formula.d2);
            // Compared for exact equality, so a difference in the last bit counts even where the
            // stored integers would still agree.
            if (tables.x87_x[f][index] != as_long_double(tables.x[f][index])) {
                ++partial_mismatches;
            }
            if (tables.x87_y[f][index] != as_long_double(tables.y[f][index])) {
                ++partial_mismatches;
            }
        }
#endif
    }
    return tables;
}

// All pairs with wis at the positions [first, last) of the selection.
void check_wis_range(const Tables& tables, [[maybe_unused]] bool use_x87,
                     const std::vector<int>& selection, size_t first, size_t last, Tally& tally) {
    for (size_t position = first; position < last; ++position) {
        const int wis_index = selection[position];
        Real x[value_count];
        // The wis side is fixed for the whole inner loop, so its four partial results are fetched
        // once.
        for (int f = 0; f < value_count; ++f) x[f] = tables.x[f][wis_index];
        for (int int_index = 0; int_index < score_count; ++int_index) {
            // The wis index fills bits 16 to 31 and the int index bits 0 to 15; the formula number
            // goes above them. Each result thus has its own key: wis 0 and int 0 give 80008000h,
            // and 280008000h for stone.
            uint64_t pair_bits = (uint64_t(wis_index) << 16) | uint64_t(int_index);
            int16_t results[value_count];
            for (int f = 0; f < value_count; ++f) {
                // For wis 18 and int 18, protection adds 3.36 and 0.18 and stores 3.54 as 4.
                int16_t mine =
                    vorline::real_store_int16(vorline::real_add(x[f], tables.y[f][int_index]));
                results[f] = mine;
#ifdef VERIFY_HAVE_X87
                if (use_x87) {
                    int16_t reference = verify::x87_add_store(tables.x87_x[f][wis_index],
                                                              tables.x87_y[f][int_index]);
                    if (mine != reference) {
                        note_mismatch(tally,
                                      {f, score(wis_index), score(int_index), mine, reference});
                    }
                }
#endif
                // The sum wraps modulo 2^64 and does not depend on order, so the checksum is the
                // same for any number of threads. The cast to uint16_t fixes how negative results
                // enter it: -1 counts as 65535.
                tally.checksum[f] +=
                    uint64_t(uint16_t(mine)) * splitmix64((uint64_t(f) << 32) | pair_bits);
                note_range(tally, f, mine);
            }
            // The highest total, at 32767 for both scores, is 986 + 1971 + 3841 = 6798, so the
            // cast loses nothing.
            note_range(tally, value_count,
                       static_cast<int16_t>(results[0] + results[1] + results[2]));
        }
        tally.pairs += score_count;
    }
}

void run_worker(const Tables& tables, bool use_x87, const std::vector<int>& selection,
                std::atomic<size_t>& next_wis, Tally& tally) {
#ifdef VERIFY_HAVE_X87
    // The exception flags are sticky and belong to the thread. Clearing them here and reading them
    // after the loop, on the same thread, makes them speak for this worker's arithmetic alone.
    if (use_x87) {
        verify::x87_set_control_word();
        verify::x87_clear_exceptions();
    }
#endif
    // Each claim covers 64 wis values, or 4194304 pairs, so the shared counter is touched rarely
    // while the load still evens out.
    constexpr size_t chunk = 64;
    for (;;) {
        // fetch_add gives each worker a range of its own without a lock. The counter may run past
        // the end: with 100 selected, the claims start at 0, 64 and 128; the second is cut to 36
        // and the third ends its worker.
        size_t first = next_wis.fetch_add(chunk);
        if (first >= selection.size()) break;
        check_wis_range(tables, use_x87, selection, first,
                        std::min(first + chunk, selection.size()), tally);
    }
#ifdef VERIFY_HAVE_X87
    if (use_x87) tally.x87_faulted = verify::x87_faulted();
#endif
}

// compute_derived_values itself against the tables, on every selected wis
// and a spread of int values (every one with step 1), so that its constants
// and steps are covered too.
uint64_t cross_check_formulas(const Tables& tables, const std::vector<int>& selection,
                              unsigned threads, int step, uint64_t& pairs) {
    std::atomic<uint64_t> differences{0};
    std::atomic<uint64_t> checked{0};
    std::atomic<size_t> next_wis{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Counted locally and added once at the end, so the workers do not contend for the
            // atomics on every pair.
            uint64_t local_differences = 0;
            uint64_t local_checked = 0;
            for (size_t position; (position = next_wis.fetch_add(1)) < selection.size();) {
                const int wis_index = selection[position];
                // With step 251 this takes 262 int values for each wis, from -32768 to 32743.
                for (int int_index = 0; int_index < score_count; int_index += step) {
                    vorline::DerivedValues values =
                        vorline::compute_derived_values(score(wis_index), score(int_index));
                    int16_t got[value_count] = {values.protection, values.barrier, values.stone,
                                                values.earthen_strength};
                    for (int f = 0; f < value_count; ++f) {
                        // The expected value comes from the software tables, not from the x87; the
                        // partial-result comparison in build_tables is what ties those tables to
                        // the unit.
                        int16_t expected = vorline::real_store_int16(
                            vorline::real_add(tables.x[f][wis_index], tables.y[f][int_index]));
                        if (got[f] != expected) ++local_differences;
                    }
                    // Summed from the returned values, not the expected ones, so a wrong part with
                    // a matching total counts once. One pair can add up to five differences.
                    if (values.total_ac != int16_t(got[0] + got[1] + got[2])) ++local_differences;
                    ++local_checked;
                }
            }
            differences += local_differences;
            checked += local_checked;
        });
    }
    // The workers hold references to the locals above, so all must be joined before the counts are
    // read and the function returns.
    for (std::thread& worker : workers) worker.join();
    pairs = checked;
    return differences;
}

// "FIRST..LAST" as two scores, FIRST <= LAST.
bool parse_wis_range(const char* text, int& first, int& last) {
    char* end = nullptr;
    // strtol takes a sign and stops at the first dot, so "-5..10" leaves end at "..10".
    long low = std::strtol(text, &end, 10);
    if (end == text || std::strncmp(end, "..", 2) != 0) return false;
    const char* rest = end + 2;
    long high = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    // A number too large for long comes back as the limit of long and fails here too. first and
    // last are written only after every check has passed.
    if (low < INT16_MIN || high > INT16_MAX || low > high) return false;
    first = static_cast<int>(low);
    last = static_cast<int>(high);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VERIFY_HAVE_X87
    bool use_x87 = true;
#else
    bool use_x87 = false;
#endif
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    int cross_step = 251;
    int wis_first = INT16_MIN;
    int wis_last = INT16_MAX;
    int wis_stride = 1;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--software-only") == 0) {
            use_x87 = false;
        } else if (std::strcmp(argv[i], "--all-pairs") == 0) {
            cross_step = 1;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is no number, which becomes one thread here; for --stride
            // the same 0 is a usage error.
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--wis") == 0 && i + 1 < argc) {
            usage = !parse_wis_range(argv[++i], wis_first, wis_last);
        } else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
            wis_stride = std::atoi(argv[++i]);
            usage = wis_stride < 1;
        } else {
            // An option that needs a value but stands last also ends up here, because its i + 1 <
            // argc test fails.
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr,
                     "usage: %s [--software-only] [--threads N] [--all-pairs]\n"
                     "       [--wis FIRST..LAST] [--stride N]\n",
                     argv[0]);
        return 2;
    }
    std::vector<int> selection;
    // Holds table indexes, not scores: --wis -4..4 --stride 4 gives 32764, 32768 and 32772. It is
    // never empty, since the first wis is always taken.
    for (int wis = wis_first; wis <= wis_last; wis += wis_stride) selection.push_back(wis + 32768);

    auto start = std::chrono::steady_clock::now();
    uint64_t partial_mismatches = 0;
    Tables tables = build_tables(use_x87, partial_mismatches);

    // Each worker writes to its own tally, so none needs a lock. The vector has its full size
    // before the threads start, which keeps the references valid.
    std::vector<Tally> tallies(threads);
    std::atomic<size_t> next_wis{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back(run_worker, std::cref(tables), use_x87, std::cref(selection),
                             std::ref(next_wis), std::ref(tallies[t]));
    }
    for (std::thread& worker : workers) worker.join();

    Tally total;
    for (const Tally& tally : tallies) {
        total.pairs += tally.pairs;
        total.mismatches += tally.mismatches;
        total.x87_faulted = total.x87_faulted || tally.x87_faulted;
        for (int f = 0; f < value_count; ++f) total.checksum[f] += tally.checksum[f];
        for (int slot = 0; slot <= value_count; ++slot) {
            total.low[slot] = std::min(total.low[slot], tally.low[slot]);
            total.high[slot] = std::max(total.high[slot], tally.high[slot]);
        }
        // Taken in the order of the tallies, so with several threads the mismatches shown can
        // differ between runs; their count does not.
        for (const Mismatch& m : tally.first_mismatches) {
            if (total.first_mismatches.size() < mismatches_shown) {
                total.first_mismatches.push_back(m);
            }
        }
    }
    // Covers the tables and the check of all pairs, but not the cross-check that follows.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint64_t cross_pairs = 0;
    uint64_t cross_differences =
        cross_check_formulas(tables, selection, threads, cross_step, cross_pairs);

#ifdef VERIFY_HAVE_X87
    if (use_x87) {
        // Read on the main thread, where build_tables set it.
        std::printf("reference: x87 unit, control word %04Xh\n", verify::x87_control_word());
    }
#endif
    if (!use_x87) std::printf("reference: none (software only)\n");
    std::printf("wide division: %s\n",
                vorline::divide_wide_is_portable ? "portable" : "one machine instruction");
    std::printf("wis: %d .. %d, stride %d\n", wis_first, wis_last, wis_stride);
    std::printf("pairs checked: %" PRIu64 "\n", total.pairs);
    if (use_x87) {
        std::printf("mismatches: %" PRIu64 "\n", total.mismatches);
        std::printf("partial-result mismatches: %" PRIu64 "\n", partial_mismatches);
        std::printf("x87 exceptions raised: %s\n", total.x87_faulted ? "yes" : "none");
        for (const Mismatch& m : total.first_mismatches) {
            std::printf("  %s wis %d int %d: %d, x87 %d\n", formulas[m.value].name, m.wis, m.in,
                        m.mine, m.reference);
        }
    }
    std::printf("seconds: %.2f\n", seconds);
    std::printf("threads: %u\n", threads);
    for (int f = 0; f < value_count; ++f) {
        // Comparable only between runs with the same --wis and --stride, as the sum covers just
        // the selected pairs.
        std::printf("checksum %s: %016" PRIx64 "\n", formulas[f].name, total.checksum[f]);
    }
    for (int slot = 0; slot <= value_count; ++slot) {
        std::printf("range %s: %d .. %d\n", slot < value_count ? formulas[slot].name : "total_ac",
                    total.low[slot], total.high[slot]);
    }
    std::printf("compute_derived_values cross-checked: %" PRIu64 " pairs, %" PRIu64
                " differences\n",
                cross_pairs, cross_differences);
    // In a software-only run the first three conditions cannot hold, so the cross-check alone
    // decides the exit status.
    bool failed = total.mismatches != 0 || partial_mismatches != 0 || total.x87_faulted ||
                  cross_differences != 0;
    return failed ? 1 : 0;
}
