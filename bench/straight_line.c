/* The batch dialogue as a straight-line C program would write it: a loop of
 * fgets, strtol, long double formulas and snprintf. For well-formed input
 * (two whole numbers in range, then "a" or "q", one to a line) it gives the
 * same bytes as the program redirected; nothing else is checked. The
 * reference for bench/run's batch figure. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* One entry: the line without its end, echoed as the program echoes it. */
static int read_entry(char* line, size_t size) {
    if (!fgets(line, (int)size, stdin)) return 0;
    line[strcspn(line, "\r\n")] = '\0';
    return 1;
}

/* The four formulas in the order and precision of the program's. */
static int formula(long wis, long in, long double d1, long double k, long double d2) {
    long double x = (long double)wis / d1;
    x = x + k;
    long double y = (long double)in / d2;
    x = x + y;
    return (int)lrintl(x);
}

int main(void) {
    static char out_buffer[1 << 16];
    setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    char wis_line[300], int_line[300], answer[300], text[512];
    for (;;) {
        fputs("Input your wis: ", stdout);
        if (!read_entry(wis_line, sizeof wis_line)) return 0;
        fputs(wis_line, stdout);
        fputs("\r\nInput your int: ", stdout);
        if (!read_entry(int_line, sizeof int_line)) return 0;
        long wis = strtol(wis_line, NULL, 10);
        long in = strtol(int_line, NULL, 10);
        int protection = formula(wis, in, 50, 3, 100);
        int barrier = formula(wis, in, 25, 5, 50);
        int stone = formula(wis, in, 13, 10, 25);
        int earthen = formula(wis, in, 15, 10, 20);
        int total = protection + barrier + stone;
        int length = snprintf(text, sizeof text,
                              "%s\r\n\r\nYou will get % d ac divided to\r\n\r\n"
                              "Protection = % d \r\n\r\nBarrier = % d \r\n\r\n"
                              "stone =% d \r\n\r\nAlso Earthen stength will give you % d strength"
                              "\r\n\r\n",
                              int_line, total, protection, barrier, stone, earthen);
        fwrite(text, 1, (size_t)length, stdout);
        do {
            fputs("Input q to exit or a to start again: ", stdout);
            if (!read_entry(answer, sizeof answer)) return 0;
            fputs(answer, stdout);
            fputs("\r\n", stdout);
        } while (strcmp(answer, "q") != 0 && strcmp(answer, "a") != 0);
        if (answer[0] == 'q') return 0;
    }
}
