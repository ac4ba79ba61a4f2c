// Writes a random redirected-input transcript: entries of every kind the
// dialogue checks (whole numbers, decimals, radix forms, answers, text) with
// editing keys as bytes and mixed line ends, ended by q. The same transcript
// through two builds of the program must give the same bytes.
//     vorline_random_transcript SEED ENTRIES > transcript
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::mt19937 random_source;

int pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_source);
}

std::string whole_number() {
    std::string text;
    if (pick(0, 3) == 0) text.append(static_cast<size_t>(pick(1, 3)), ' ');
    int sign = pick(0, 5);
    if (sign == 0) text += '-';
    if (sign == 1) text += '+';
    int magnitude = pick(0, 3) == 0 ? pick(32700, 40000) : pick(0, 500);
    text += std::to_string(magnitude);
    return text;
}

std::string decimal() {
    static const char* const forms[] = {"%d.%d",    ".%d%d", "%d.%dE1", "%dE%d",
                                        "%d.%dD-1", "%d#",   "%d!",     "%d.%d%%"};
    char text[64];
    std::snprintf(text, sizeof text, forms[pick(0, 7)], pick(0, 999), pick(0, 99));
    return (pick(0, 2) == 0 ? "-" : "") + std::string(text);
}

std::string radix_form() {
    char text[32];
    if (pick(0, 1) == 0) {
        std::snprintf(text, sizeof text, "&%c%X", pick(0, 1) ? 'H' : 'h', pick(0, 0x1FFFF));
    } else {
        std::snprintf(text, sizeof text, "&%s%o", pick(0, 1) ? "O" : "", pick(0, 0777777));
    }
    return text;
}

std::string answer() {
    // Never one that ends the program: the transcript would stop there.
    static const char* const answers[] = {"a", "A", "Q", "x", "q,a", "\"a\"", " a", "a ", "aa", ""};
    return answers[pick(0, 9)];
}

std::string text_entry() {
    std::string text;
    int length = pick(0, 12);
    for (int i = 0; i < length; ++i) text += static_cast<char>(pick(0x20, 0x7E));
    return text;
}

// Editing keys and other bytes line entry acts on; no break byte (03h),
// which would end the transcript.
std::string edit_bytes() {
    static const unsigned char keys[] = {0x00, 0x01, 0x02, 0x05, 0x06, 0x08, 0x09, 0x0B,
                                         0x0E, 0x12, 0x14, 0x15, 0x1B, 0x1C, 0x1D, 0x7F,
                                         0x80, 0xB1, 0xE0, 0xFE, 0xFF, 0x07, 0x0A};
    std::string bytes;
    int count = pick(1, 3);
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(keys[pick(0, sizeof keys - 1)]);
    return bytes;
}

std::string entry() {
    std::string text;
    switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
            text = whole_number();
            break;
        case 3:
            text = decimal();
            break;
        case 4:
            text = radix_form();
            break;
        case 5:
        case 6:
            text = answer();
            break;
        case 7:
            text = text_entry();
            break;
        default:
            text = whole_number() + "," + whole_number();
            break;
    }
    // Editing keys somewhere inside, now and then.
    if (pick(0, 2) == 0) {
        size_t at = static_cast<size_t>(pick(0, static_cast<int>(text.size())));
        text.insert(at, edit_bytes());
    }
    return text;
}

const char* line_end() {
    switch (pick(0, 3)) {
        case 0:
            return "\n";
        case 1:
            return "\r\n";
        default:
            return "\r";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED ENTRIES\n", argv[0]);
        return 2;
    }
    random_source.seed(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    long entries = std::strtol(argv[2], nullptr, 10);
    std::string transcript;
    for (long i = 0; i < entries; ++i) transcript += entry() + line_end();
    transcript += "q\r\n";
    std::fwrite(transcript.data(), 1, transcript.size(), stdout);
    return 0;
}
