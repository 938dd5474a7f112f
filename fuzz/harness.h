// What every fuzz target shares: a reader over the input, a host table that
// reads every byte it is handed, the timed callbacks that handlers post run
// on the calling thread once the handler has returned, and a scratch copy of
// the fixed file tree the handlers read and write (OSTREL_RIL_ROOT).
#ifndef OSTREL_FUZZ_HARNESS_H
#define OSTREL_FUZZ_HARNESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Takes the input apart from the front; past its end every read gives zeros
// or empty text, so that a short input is still a whole case.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return pos_ >= size_; }
    size_t Left() const { return size_ - pos_; }
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    // A value in [0, count); 0 when count is 0.
    uint32_t Pick(uint32_t count) { return count == 0 ? 0 : U16() % count; }
    // Up to n bytes.
    std::string Bytes(size_t n);
    // The bytes up to the next '\n' (dropped) or the end.
    std::string Line();
    // A text whose length is told by the next two bytes (at most maxLen).
    std::string Sized(size_t maxLen);
    std::string Rest();

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Once per process: host table, the queues of every modem and channel, the
// scratch tree. Then, per input: the system parameters, the host's records
// and the calling thread's identity start afresh.
void BeginInput(int32_t modemId, int32_t channel);
// Runs what handlers posted (and what that posts in turn, a few rounds deep)
// through the channel queues on the calling thread; what a repeating timer
// would post beyond that is dropped unrun. Nothing posted or queued is left
// behind. The calling thread's identity is restored afterwards.
void RunPosted();
// Reads len bytes at data, so that a length beyond its data is a report.
void Consume(const void *data, size_t len);
void ConsumeString(const char *text);
// The scratch tree (OSTREL_RIL_ROOT), and a file below it written whole.
const std::string &Root();
void WriteFile(const std::string &relative, const std::string &bytes);
void RemoveFile(const std::string &relative);
// A fresh token for a host request.
void *NewToken();

} // namespace fuzz

#endif
