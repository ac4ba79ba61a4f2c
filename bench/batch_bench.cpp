// The program with standard input and output redirected to files: time and
// peak memory of a long scripted run, against cat copying the same bytes in
// the same run, and how time and memory grow with the input.
//
//   batch_bench PROGRAM EMPTY_PROGRAM STRAIGHT_LINE SCRATCH_DIR [REPETITIONS]
//
// EMPTY_PROGRAM does nothing, linked as PROGRAM is: the memory any C++
// program costs here. STRAIGHT_LINE is the same dialogue as a plain C loop
// (straight_line.c): the program's time is set beside it on two kinds of
// input, and their bytes compared. Every figure is the median of REPETITIONS runs (7 when not
// given); the reference runs alternate with the measured ones, so both see the same load.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system_calls.h"

namespace {

struct RunResult {
    double seconds = 0;  // wall time from fork to reaping
    double cpu_seconds = 0;
    long max_rss_kb = 0;  // VmHWM at its exit
    long anon_kb = 0;     // RssAnon at its exit
    bool exited_zero = false;
};

std::string scratch;
std::string cat_program = "/bin/cat";
std::string empty_program;
std::string straight_line_program;

std::string path_in_scratch(const std::string& name) {
    return scratch + "/" + name;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "batch_bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Peak resident memory of the program itself, read at its exit: ru_maxrss
// would also count the copy of this process that fork made before exec.
// Anonymous memory is the program's own; file pages (libc, the binary) vary
// a little from run to run with the page cache.
void read_memory(pid_t pid, RunResult& r) {
    vorline::support::process_memory(pid, r.max_rss_kb, r.anon_kb);
}

RunResult run(const std::string& program, const std::string& input, const std::string& output) {
    unlink(output.c_str());  // a truncation would cost the measured run
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        int in = open(input.c_str(), O_RDONLY);
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || null < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(null, 2);
        // Stopped at exec and again at exit, where its memory can be read.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    RunResult r;
    int status = 0;
    rusage usage{};
    bool options_set = false;
    for (;;) {
        if (wait4(pid, &status, 0, &usage) < 0) {
            if (errno == EINTR) continue;
            fail("wait4");
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int signal = 0;
        if (!options_set) {
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            options_set = true;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            read_memory(pid, r);
        } else if (WIFSTOPPED(status)) {
            signal = WSTOPSIG(status);  // not ours: delivered as it came
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    r.seconds = took.count();
    r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.exited_zero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

bool same_bytes(const std::string& a, const std::string& b) {
    int fa = open(a.c_str(), O_RDONLY), fb = open(b.c_str(), O_RDONLY);
    bool same = fa >= 0 && fb >= 0;
    static char ba[1 << 16], bb[1 << 16];
    while (same) {
        ssize_t na = read(fa, ba, sizeof ba), nb = read(fb, bb, sizeof bb);
        // Regular files give whole blocks until their last one.
        same = na == nb && na >= 0 && std::memcmp(ba, bb, static_cast<size_t>(na)) == 0;
        if (na <= 0) break;
    }
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// Written in large pieces; the scripts are generated, not stored.
struct FileWriter {
    int fd = -1;
    std::string buffer;
    explicit FileWriter(const std::string& path) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) fail("create " + path);
        buffer.reserve(1 << 20);
    }
    void flush() {
        size_t done = 0;
        while (done < buffer.size()) {
            ssize_t n = write(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) fail("write");
            done += static_cast<size_t>(n);
        }
        buffer.clear();
    }
    void add(const std::string& text) {
        buffer += text;
        if (buffer.size() >= (1 << 20)) flush();
    }
    ~FileWriter() {
        flush();
        close(fd);
    }
};

// passes dialogue passes of the same two small numbers, CR LF lines.
std::string make_small_passes(long passes) {
    std::string path = path_in_scratch("small_" + std::to_string(passes) + ".in");
    FileWriter file(path);
    for (long i = 0; i < passes; ++i)
        file.add(i + 1 < passes ? "25\r\n9\r\na\r\n" : "25\r\n9\r\nq\r\n");
    return path;
}

// passes dialogue passes: two numbers and the answer each, CR LF lines; the
// numbers run over the whole 16-bit range in a scattered order.
std::string make_passes(long passes) {
    std::string path = path_in_scratch("passes_" + std::to_string(passes) + ".in");
    FileWriter file(path);
    for (long i = 0; i < passes; ++i) {
        long wis = (i * 7919) % 65536 - 32768;
        long intelligence = (i * 104729 + 12345) % 65536 - 32768;
        file.add(std::to_string(wis) + "\r\n" + std::to_string(intelligence) + "\r\n" +
                 (i + 1 < passes ? "a\r\n" : "q\r\n"));
    }
    return path;
}

// One entry line of the given size and no line end; the input ends inside it.
std::string make_long_line(long megabytes) {
    std::string path = path_in_scratch("line_" + std::to_string(megabytes) + "mb.in");
    FileWriter file(path);
    std::string block(1000000, '7');
    for (long i = 0; i < megabytes; ++i) file.add(block);
    return path;
}

// count entries that are rejected ("Redo from start"), 10 bytes each: a
// million of them are 10 MB.
std::string make_rejected(long count) {
    std::string path = path_in_scratch("rejected_" + std::to_string(count) + ".in");
    FileWriter file(path);
    for (long i = 0; i < count; ++i) file.add("2 x 3456\r\n");
    return path;
}

struct Series {
    std::vector<double> seconds;
    std::vector<double> cpu;
    std::vector<double> rss_kb;
    std::vector<double> anon_kb;
    bool all_zero = true;
    void add(const RunResult& r) {
        seconds.push_back(r.seconds);
        cpu.push_back(r.cpu_seconds);
        rss_kb.push_back(static_cast<double>(r.max_rss_kb));
        anon_kb.push_back(static_cast<double>(r.anon_kb));
        all_zero = all_zero && r.exited_zero;
    }
};

int repetitions = 7;

void batch(const std::string& program) {
    std::printf("== Batch: passes with redirected input and output, to a file\n");
    std::string small_input = make_passes(1000);
    std::string big_input = make_passes(1000000);
    std::string out = path_in_scratch("out");
    std::string reference = path_in_scratch("reference");

    // The reference copies a file exactly as large as the program's output.
    run(program, big_input, out);
    if (rename(out.c_str(), reference.c_str()) != 0) fail("rename");
    long output_bytes = file_size(reference);
    run(straight_line_program, big_input, out);
    bool same_as_c = same_bytes(out, reference);

    Series big;
    Series small;
    Series cat;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        RunResult p = run(program, big_input, out);
        RunResult c = run(cat_program, reference, out);
        big.add(p);
        cat.add(c);
        ratios.push_back(p.seconds / c.seconds);
        small.add(run(program, small_input, out));
    }
    Series empty;
    for (int i = 0; i < repetitions; ++i) empty.add(run(empty_program, "/dev/null", out));

    std::printf("input %ld bytes, output %ld bytes, %d runs each, medians\n", file_size(big_input),
                output_bytes, repetitions);
    auto row = [](const char* name, const Series& s) {
        std::printf("  %-34s %7.3f s wall %7.3f s cpu %6.0f KB peak RSS (%4.0f KB anonymous)\n",
                    name, median(s.seconds), median(s.cpu), median(s.rss_kb), median(s.anon_kb));
    };
    row("vorline, 1,000,000 passes", big);
    row("cat, the same bytes (reference)", cat);
    std::printf("  %-34s %7.2f x (median of the runs' ratios; %.2f x of the medians)\n",
                "vorline / cat, wall", median(ratios), median(big.seconds) / median(cat.seconds));
    std::printf("  %-34s %7.3f us wall\n", "vorline, per pass", median(big.seconds));
    row("vorline, 1,000 passes", small);
    row("empty C++ program (RSS baseline)", empty);
    std::printf("  exit codes all 0: %s\n", big.all_zero && small.all_zero ? "yes" : "NO");
    std::printf("  the straight-line C program's bytes for the 1,000,000 passes: %s\n",
                same_as_c ? "the same" : "DIFFERENT");
    unlink(small_input.c_str());
    unlink(big_input.c_str());
    unlink(reference.c_str());
    unlink(out.c_str());
}

// The program beside the straight-line C program on 200,000 passes of each
// kind, the four runs interleaved; the best of the repetitions (at least 5),
// as the least disturbed run of each.
void against_straight_line(const std::string& program) {
    const long passes = 200000;
    const int runs = std::max(repetitions, 5);
    std::printf(
        "== Beside a straight-line C program (fgets, strtol, long double, snprintf): "
        "%ld passes, best of %d, interleaved\n",
        passes, runs);
    struct Kind {
        const char* name;
        std::string input;
        double best[2][2] = {{1e9, 1e9}, {1e9, 1e9}};  // [program, C][wall, cpu]
        bool same = true;
    };
    Kind kinds[] = {{"small values (25, 9)", make_small_passes(passes)},
                    {"the whole 16-bit range", make_passes(passes)}};
    std::string out[2] = {path_in_scratch("out_program"), path_in_scratch("out_c")};
    bool all_zero = true;
    for (int i = 0; i < runs; ++i) {
        for (Kind& kind : kinds) {
            for (int who = 0; who < 2; ++who) {
                RunResult r = run(who == 0 ? program : straight_line_program, kind.input, out[who]);
                all_zero = all_zero && r.exited_zero;
                kind.best[who][0] = std::min(kind.best[who][0], r.seconds);
                kind.best[who][1] = std::min(kind.best[who][1], r.cpu_seconds);
            }
            kind.same = kind.same && same_bytes(out[0], out[1]);
        }
    }
    for (const Kind& kind : kinds) {
        std::printf(
            "  %-24s vorline %6.1f ms wall %6.1f ms cpu   C %6.1f ms wall %6.1f ms cpu"
            "   %.2f x wall %.2f x cpu   bytes %s\n",
            kind.name, kind.best[0][0] * 1e3, kind.best[0][1] * 1e3, kind.best[1][0] * 1e3,
            kind.best[1][1] * 1e3, kind.best[0][0] / kind.best[1][0],
            kind.best[0][1] / kind.best[1][1], kind.same ? "the same" : "DIFFERENT");
        unlink(kind.input.c_str());
    }
    std::printf("  exit codes all 0: %s\n", all_zero ? "yes" : "NO");
    for (const std::string& path : out) unlink(path.c_str());
}

// per_unit: the number of entries, for a time per entry; 0 for none.
void growth_row(const char* name, const std::string& program, const std::string& input,
                long per_unit) {
    std::string out = path_in_scratch("out");
    Series s;
    for (int i = 0; i < repetitions; ++i) s.add(run(program, input, out));
    double megabytes = static_cast<double>(file_size(input)) / 1e6;
    std::printf("  %-32s %7.3f s wall %7.2f ms/MB", name, median(s.seconds),
                median(s.seconds) * 1e3 / megabytes);
    if (per_unit > 0) {
        std::printf(" %6.3f us/entry", median(s.seconds) * 1e6 / static_cast<double>(per_unit));
    } else {
        std::printf("                ");
    }
    std::printf(" %5.0f KB peak RSS (%4.0f KB anon)  output %ld B%s\n", median(s.rss_kb),
                median(s.anon_kb), file_size(out), s.all_zero ? "" : "  EXIT CODE NOT 0");
    unlink(out.c_str());
}

void growth(const std::string& program) {
    std::printf(
        "== Growth: time per MB of input (MB = 10^6 B) and peak memory at two sizes, "
        "%d runs, medians\n",
        repetitions);
    for (long mb : {10L, 100L}) {
        std::string input = make_long_line(mb);
        std::string name = "entry line of " + std::to_string(mb) + " MB, no end";
        growth_row(name.c_str(), program, input, 0);
        if (mb == 100) growth_row("cat, the same 100 MB (reference)", cat_program, input, 0);
        unlink(input.c_str());
    }
    for (long count : {1000000L, 10000000L}) {
        std::string input = make_rejected(count);
        std::string name = std::to_string(count / 1000000) + ",000,000 rejected entries";
        growth_row(name.c_str(), program, input, count);
        unlink(input.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s PROGRAM EMPTY_PROGRAM STRAIGHT_LINE SCRATCH_DIR [REPETITIONS]\n",
                     argv[0]);
        return 2;
    }
    std::string program = argv[1];
    empty_program = argv[2];
    straight_line_program = argv[3];
    scratch = argv[4];
    if (argc > 5) repetitions = std::max(1, std::atoi(argv[5]));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    batch(program);
    against_straight_line(program);
    growth(program);
}
