// The output stream's buffer: the short copies of its fast path and the plain
// copy of long texts give the same bytes, at every fill of the buffer and
// across the moments it is full.
#include "platform/handles/output_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"

namespace vorline {

namespace {
std::string written;  // what the buffer handed out when it was full
int full_count = 0;
}  // namespace

void stream_full() {
    written.append(output_stream.bytes, output_stream.count);
    output_stream.count = 0;
    ++full_count;
}

namespace {

std::string all_written() {
    return written + std::string(output_stream.bytes, output_stream.count);
}

void reset() {
    written.clear();
    output_stream.count = 0;
    full_count = 0;
}

// host_stream_write, and host_stream_put that copies in the caller.
TEST(OutputStream, EveryLengthAtEveryFillGivesTheSameBytes) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>('!' + i % 90);
    // Fills near the start and just short of full, where a short text meets the end.
    for (bool put : {false, true}) {
        for (size_t fill : {size_t{0}, size_t{1}, size_t{7}, stream_capacity - 60,
                            stream_capacity - 17, stream_capacity - 1}) {
            for (size_t length = 0; length <= text.size(); ++length) {
                reset();
                std::string want(fill, '.');
                for (size_t i = 0; i < fill; ++i) host_stream_write_byte('.');
                if (put) {
                    host_stream_put(text.data(), length);
                } else {
                    host_stream_write(text.data(), length);
                }
                want.append(text, 0, length);
                ASSERT_EQ(all_written(), want)
                    << (put ? "put" : "write") << ", fill " << fill << ", length " << length;
            }
        }
    }
}

TEST(OutputStream, AFullBufferGoesOutAndTheRestFollows) {
    reset();
    std::string want;
    for (int i = 0; i < 3 * 65536 + 11; ++i) {
        char c = static_cast<char>('a' + i % 26);
        want += c;
        host_stream_write_byte(static_cast<uint8_t>(c));
    }
    std::string block(100000, 'x');
    host_stream_write(block.data(), block.size());
    want += block;
    EXPECT_EQ(all_written(), want);
    EXPECT_GE(full_count, 4);
}

}  // namespace

}  // namespace vorline
