// The copy of each payload kind outlives the host's payload, never reads
// past what the host lent, and is freed whole.
//
// Every host payload lives on the heap in blocks of exactly the size the
// host gives, and the host overwrites and frees them as soon as the copy is
// made: under AddressSanitizer a read past a block, or a copy that still
// points into the host's memory, is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "log_watcher.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "request_data_copy.h"
#include "request_payloads.h"

namespace {

// Plays the host's side of a request. Nested strings, records and arrays are stored first through
// Keep, then a main record that points at them is put together in image_, and Lend hands out a cut
// of that record. Release invalidates the whole graph at once, so an object serves one build and
// one lend; the tests build a fresh one for each call they make with a new length or case.
class HostPayload {
public:
    HostPayload() = default;
    // Two objects holding the same blocks would free them twice, so copying is ruled out.
    HostPayload(const HostPayload &) = delete;
    HostPayload &operator=(const HostPayload &) = delete;
    ~HostPayload() { Release(); }

    // Each call gets its own heap block with no slack, so reading even one byte beyond size leaves
    // the block. The block belongs to this object and lives until Release.
    void *Keep(const void *source, size_t size)
    {
        void *block = malloc(size);
        // An empty image_ may give a null data pointer, which memcpy must not be handed even for
        // zero bytes. That happens when Lend is called with length 0.
        if (size != 0) {
            memcpy(block, source, size);
        }
        blocks_.emplace_back(block, size);
        return block;
    }
    // The terminator is part of the block, and it is the last byte: a string read that misses it
    // runs straight out of the allocation.
    char *Str(const char *text) { return static_cast<char *>(Keep(text, strlen(text) + 1)); }
    // Copies the record by its bytes, pointers included. A build function can therefore pass a
    // local or temporary record, as long as the strings inside it came from Str.
    template <typename T> T *Rec(const T &value) { return static_cast<T *>(Keep(&value, sizeof(value))); }
    // Returns char ** whatever T is. A list that contains a bare nullptr defeats deduction of T,
    // which is why such callers write Ptrs<char> or ImagePtrs<char> explicitly.
    template <typename T> char **Ptrs(std::initializer_list<T *> pointers)
    {
        std::vector<const void *> slots(pointers.begin(), pointers.end());
        return static_cast<char **>(Keep(slots.data(), slots.size() * sizeof(void *)));
    }

    // The main record: its bytes, and at least `length` of them (zeros behind).
    template <typename T> void Image(const T &value, size_t length = sizeof(T))
    {
        // The buffer is first made large enough for the whole value so that the memcpy fits, and
        // then cut or kept at length. With a length of 32 and a 24-byte record, the last 8 bytes
        // stay zero.
        image_.assign(std::max(length, sizeof(T)), 0);
        memcpy(image_.data(), &value, sizeof(T));
        image_.resize(length);
    }
    // For the kinds whose payload is itself an array of pointers. The payload length is the slot
    // count times the pointer size: seven strings make 56 bytes with 8-byte pointers.
    template <typename T> void ImagePtrs(std::initializer_list<T *> pointers)
    {
        std::vector<const void *> slots(pointers.begin(), pointers.end());
        image_.assign(slots.size() * sizeof(void *), 0);
        memcpy(image_.data(), slots.data(), image_.size());
    }
    // Takes the payload as plain bytes, for a lone string or for a record of zeros with a chosen
    // length.
    void ImageBytes(const void *bytes, size_t length)
    {
        image_.assign(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + length);
    }
    size_t Size() const { return image_.size(); }

    // What OnRequest is handed: the first dataLen bytes of the record.
    const void *Lend(size_t dataLen) { return Keep(image_.data(), std::min(dataLen, image_.size())); }

    // The host reuses its memory as soon as OnRequest has returned.
    void Release()
    {
        for (auto &[block, size] : blocks_) {
            // The pattern makes a pointer kept into host memory show up as wrong content, and the
            // free makes it a use after free under the sanitizer.
            memset(block, 0xA5, size);
            free(block);
        }
        // Emptying the list makes a second call harmless, which matters because tests call Release
        // themselves and the destructor calls it again. image_ is left alone and still holds the
        // old addresses, so nothing may be lent from it after this point.
        blocks_.clear();
    }

private:
    // Start and size of each block; the size is needed to overwrite it before the free.
    std::vector<std::pair<void *, size_t>> blocks_;
    // Staging copy of the main record. It is not handed out itself: Lend makes a heap block of the
    // requested length from it.
    std::vector<uint8_t> image_;
};

// Turns null into a visible word, so a comparison with a missing string fails with a message
// instead of crashing, and a null stays distinct from an empty string.
std::string Text(const char *text)
{
    return text == nullptr ? std::string("(null)") : std::string(text);
}

// A null buffer compares as an empty vector, so a buffer that was not copied fails against the
// expected 16 bytes without being dereferenced.
std::vector<uint8_t> Bytes(const uint8_t *bytes, int32_t length)
{
    return bytes == nullptr ? std::vector<uint8_t> {} : std::vector<uint8_t>(bytes, bytes + length);
}

// RAND and AUTN of the first conformance test set of the 3GPP authentication algorithm.
const uint8_t kRand[16] = { 0x23, 0x55, 0x3c, 0xbe, 0x96, 0x37, 0xa8, 0x9d,
    0x21, 0x8a, 0xe6, 0x4d, 0xae, 0x47, 0xbf, 0x35 };
const uint8_t kAutn[16] = { 0x55, 0xf3, 0x28, 0xb4, 0x35, 0x90, 0xb9, 0x00,
    0xb9, 0xac, 0x18, 0x5a, 0x59, 0x26, 0xb5, 0x06 };
const char kSubmitPdu[] = "0001000B813121436587F9000004D4F29C0E";
const char kSmsc[] = "0891683108200105F0";
const char kAid[] = "A0000000871002FF86FFFF89FFFFFFFF";

// As a least length this is above any length the truncation test tries, so every cut of that case
// is expected to give null.
constexpr size_t kNeverCopied = SIZE_MAX;

// One row for each payload kind. build and check are plain function pointers, so their lambdas
// capture nothing and share data through the constants above. check runs after the host's memory
// is gone and may look at the copy alone.
struct CopyCase {
    const char *name;
    int32_t requestId;
    void (*build)(HostPayload &host);
    // Shorter payloads give no copy; 0 when the kind takes any length
    // (one byte at least), kNeverCopied for the kind without a payload.
    size_t minLen;
    // false for the single string, whose length the host does not bound.
    bool truncate;
    void (*check)(const void *copy, size_t dataLen);
};

// The table drives the round trip, truncation, null, leak and queue tests. A new row is picked up
// by them all, so its build must work repeatedly and its minLen must be the exact length from
// which a copy is made.
const CopyCase kCases[] = {
    { "no payload", 9,
        [](HostPayload &h) { h.Image(int32_t { 1 }); }, kNeverCopied, true,
        [](const void *copy, size_t) { EXPECT_EQ(copy, nullptr); } },
    { "ints", 37,
        [](HostPayload &h) {
            const int32_t ack[2] = { 0, 211 }; // refused, memory capacity exceeded
            h.Image(ack);
        }, 0, true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(static_cast<const int32_t *>(copy)[0], 0);
            EXPECT_EQ(static_cast<const int32_t *>(copy)[1], 211);
        } },
    { "string", 29,
        [](HostPayload &h) { h.ImageBytes("*100#", sizeof("*100#")); }, 0, false,
        [](const void *copy, size_t) { EXPECT_EQ(Text(static_cast<const char *>(copy)), "*100#"); } },
    { "strings", 2,
        [](HostPayload &h) { h.ImagePtrs({ h.Str("1234"), h.Str(kAid) }); }, 0, true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            auto *s = static_cast<char *const *>(copy);
            EXPECT_EQ(Text(s[0]), "1234");
            EXPECT_EQ(Text(s[1]), kAid);
        } },
    { "data call", 27,
        [](HostPayload &h) {
            // Seven slots, two of them empty strings. An empty string has to come back as an empty
            // string and not as a null slot, which the check on slot 3 tells apart.
            h.ImagePtrs({ h.Str("16"), h.Str("0"), h.Str("cmnet"), h.Str(""), h.Str(""), h.Str("0"), h.Str("IPV4V6") });
        }, 0, true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            auto *s = static_cast<char *const *>(copy);
            EXPECT_EQ(Text(s[2]), "cmnet");
            EXPECT_EQ(Text(s[3]), "");
            EXPECT_EQ(Text(s[6]), "IPV4V6");
        } },
    { "dial", 10,
        [](HostPayload &h) {
            // The nested record sits on the stack here; Rec moves it into host memory, so the
            // address stored in DialInfo stays good after the lambda returns and goes bad at
            // Release.
            UusInfo uus { 1, 0, 5, 0, h.Str("hello") };
            h.Image(DialInfo { h.Str("+8613800138000"), 1, h.Rec(uus) });
        }, sizeof(DialInfo), true,
        [](const void *copy, size_t) {
            auto *d = static_cast<const DialInfo *>(copy);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(Text(d->address), "+8613800138000");
            EXPECT_EQ(d->clir, 1);
            ASSERT_NE(d->uusInfo, nullptr);
            EXPECT_EQ(d->uusInfo->word8, 5);
            EXPECT_EQ(Text(d->uusInfo->data), "hello");
        } },
    { "ims dial", 579,
        [](HostPayload &h) {
            h.Image(ImsDialInfo { h.Str("10086"), 2, h.Rec(ImsCallDetails { 1, 2 }), 1, 0 });
        }, sizeof(ImsDialInfo), true,
        [](const void *copy, size_t) {
            auto *d = static_cast<const ImsDialInfo *>(copy);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(Text(d->address), "10086");
            EXPECT_EQ(d->clir, 2);
            ASSERT_NE(d->callDetails, nullptr);
            EXPECT_EQ(d->callDetails->callType, 1);
            EXPECT_EQ(d->callDetails->callDomain, 2);
            EXPECT_EQ(d->rtt, 1);
        } },
    { "ims call modify", 633,
        [](HostPayload &h) {
            // Two nested records of the same type with different first values, 0 and 3, so a copy
            // that used one source for both would be noticed.
            h.Image(ImsCallModifyInfo { 1, h.Rec(ImsCallDetails { 0, 2 }), h.Rec(ImsCallDetails { 3, 2 }) });
        }, sizeof(ImsCallModifyInfo), true,
        [](const void *copy, size_t) {
            auto *m = static_cast<const ImsCallModifyInfo *>(copy);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->callIndex, 1);
            ASSERT_NE(m->curr_callDetails, nullptr);
            ASSERT_NE(m->dest_callDetails, nullptr);
            EXPECT_EQ(m->curr_callDetails->callType, 0);
            EXPECT_EQ(m->dest_callDetails->callType, 3);
        } },
    { "conference dial", 637,
        [](HostPayload &h) {
            // The deepest payload of the table: record, call details, pointer array, strings. The
            // count of 3 must match the array built here, since it is what tells the copier how
            // many slots to follow.
            char **members = h.Ptrs({ h.Str("10086"), h.Str("10010"), h.Str("13800138000") });
            h.Image(ImsEconfDialInfo { h.Str(""), 0, 1, h.Rec(ImsEconfCallDetails { 0, 2, 3, members }) });
        }, sizeof(ImsEconfDialInfo), true,
        [](const void *copy, size_t) {
            auto *d = static_cast<const ImsEconfDialInfo *>(copy);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->confValue, 1);
            ASSERT_NE(d->callDetails, nullptr);
            ASSERT_EQ(d->callDetails->extrasLength, 3);
            ASSERT_NE(d->callDetails->extras, nullptr);
            EXPECT_EQ(Text(d->callDetails->extras[0]), "10086");
            EXPECT_EQ(Text(d->callDetails->extras[2]), "13800138000");
        } },
    { "conference members", 641,
        [](HostPayload &h) {
            // slots behind the count hold whatever the host left there
            h.Image(ImsEconfAddMemberInfo { 2, { h.Str("13800138000"), h.Str("13900139000"), h.Str("stale") } });
        }, sizeof(ImsEconfAddMemberInfo), true,
        [](const void *copy, size_t) {
            auto *m = static_cast<const ImsEconfAddMemberInfo *>(copy);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->count, 2);
            EXPECT_EQ(Text(m->addressList[0]), "13800138000");
            EXPECT_EQ(Text(m->addressList[1]), "13900139000");
            // The third slot held a live pointer in the host's record. With a count of 2 it must
            // arrive as null, not as the host's address.
            EXPECT_EQ(m->addressList[2], nullptr);
        } },
    { "ims sms", 113,
        [](HostPayload &h) {
            // 9 bytes of head, then the two strings of the array
            h.Image(ImsSmsMessage { 1, 0, 7, h.Ptrs<char>({ nullptr, h.Str(kSubmitPdu) }) }, 25);
        }, sizeof(ImsSmsMessage), true,
        [](const void *copy, size_t) {
            auto *m = static_cast<const ImsSmsMessage *>(copy);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->tech, 1);
            EXPECT_EQ(m->retry, 0);
            EXPECT_EQ(m->messageRef, 7);
            ASSERT_NE(m->gsmMessage, nullptr);
            EXPECT_EQ(m->gsmMessage[0], nullptr);
            EXPECT_EQ(Text(m->gsmMessage[1]), kSubmitPdu);
        } },
    { "call forward", 34,
        [](HostPayload &h) { h.Image(CallForwardInfo { 3, 2, 1, 145, h.Str("+8613800138000"), 20 }); },
        sizeof(CallForwardInfo), true,
        [](const void *copy, size_t) {
            auto *f = static_cast<const CallForwardInfo *>(copy);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->mode, 3);
            EXPECT_EQ(f->reason, 2);
            EXPECT_EQ(f->type, 145);
            EXPECT_EQ(Text(f->number), "+8613800138000");
            EXPECT_EQ(f->time, 20);
        } },
    { "sms write", 63,
        [](HostPayload &h) { h.Image(SmsWriteArgs { 3, h.Str(kSubmitPdu), h.Str(kSmsc) }); },
        sizeof(SmsWriteArgs), true,
        [](const void *copy, size_t) {
            auto *w = static_cast<const SmsWriteArgs *>(copy);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->status, 3);
            EXPECT_EQ(Text(w->pdu), kSubmitPdu);
            EXPECT_EQ(Text(w->smsc), kSmsc);
        } },
    { "gsm broadcast config", 90,
        [](HostPayload &h) {
            // The payload is an array of pointers to records, with no count field. The number of
            // records follows from the length: 16 bytes make two.
            h.ImagePtrs({ h.Rec(GsmBroadcastSmsConfigInfo { 4352, 4356, 0, 255, 1 }),
                h.Rec(GsmBroadcastSmsConfigInfo { 4370, 4370, 0, 255, 1 }) });
        }, 0, true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            auto *r = static_cast<GsmBroadcastSmsConfigInfo *const *>(copy);
            ASSERT_NE(r[0], nullptr);
            EXPECT_EQ(r[0]->startOfServiceId, 4352);
            EXPECT_EQ(r[0]->endOfServiceId, 4356);
            EXPECT_EQ(r[0]->endOfCodeScheme, 255);
            EXPECT_EQ(r[0]->selected, 1);
            ASSERT_NE(r[1], nullptr);
            EXPECT_EQ(r[1]->startOfServiceId, 4370);
        } },
    { "cdma broadcast config", 93,
        [](HostPayload &h) {
            h.ImagePtrs({ h.Rec(CdmaBroadcastSmsConfigInfo { 1, 1 }), h.Rec(CdmaBroadcastSmsConfigInfo { 4, 0 }) });
        }, 0, true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            auto *r = static_cast<CdmaBroadcastSmsConfigInfo *const *>(copy);
            ASSERT_NE(r[0], nullptr);
            EXPECT_EQ(r[0]->word0, 1);
            ASSERT_NE(r[1], nullptr);
            EXPECT_EQ(r[1]->word0, 4);
        } },
    { "sim io", 28,
        [](HostPayload &h) {
            // UPDATE BINARY of the service table behind PIN2
            h.Image(SimIoInfo { 0xD6, 0x6F38, h.Str("3F007FFF"), 0, 0, 2, h.Str("FFFF"), h.Str("1234"),
                h.Str("USIM_AID") });
        }, sizeof(SimIoInfo), true,
        [](const void *copy, size_t) {
            auto *io = static_cast<const SimIoInfo *>(copy);
            ASSERT_NE(io, nullptr);
            EXPECT_EQ(io->command, 0xD6);
            EXPECT_EQ(io->fileid, 0x6F38);
            EXPECT_EQ(Text(io->path), "3F007FFF");
            EXPECT_EQ(io->p3, 2);
            EXPECT_EQ(Text(io->data), "FFFF");
            EXPECT_EQ(Text(io->pin2), "1234");
            EXPECT_EQ(Text(io->aidPtr), "USIM_AID");
        } },
    { "apdu", 114,
        [](HostPayload &h) { h.Image(SimApduInfo { 0, 0, 0xA4, 4, 0, 16, h.Str("A0000000871002") }); },
        sizeof(SimApduInfo), true,
        [](const void *copy, size_t) {
            auto *a = static_cast<const SimApduInfo *>(copy);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->word8, 0xA4);
            EXPECT_EQ(a->word20, 16);
            EXPECT_EQ(Text(a->string24), "A0000000871002");
        } },
    { "open channel", 115,
        [](HostPayload &h) { h.Image(SimOpenChannelInfo { h.Str(kAid) }); }, sizeof(SimOpenChannelInfo), true,
        [](const void *copy, size_t) {
            auto *o = static_cast<const SimOpenChannelInfo *>(copy);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(Text(o->string0), kAid);
        } },
    { "sim authentication", 125,
        [](HostPayload &h) { h.Image(SimAuthenticationInfo { 129, h.Str("EAoLDA0ODxAREhMUFRYXGA=="), h.Str(kAid) }); },
        sizeof(SimAuthenticationInfo), true,
        [](const void *copy, size_t) {
            auto *a = static_cast<const SimAuthenticationInfo *>(copy);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->word0, 129);
            EXPECT_EQ(Text(a->string8), "EAoLDA0ODxAREhMUFRYXGA==");
            EXPECT_EQ(Text(a->string16), kAid);
        } },
    { "uicc auth", 617,
        [](HostPayload &h) {
            // The buffers are binary and may contain zero bytes, as the second one does at its
            // eighth byte, so their length has to come from the record and not from a terminator.
            h.Image(UiccAuthInfo { 1, 0, 16, static_cast<uint8_t *>(h.Keep(kRand, 16)), 16,
                static_cast<uint8_t *>(h.Keep(kAutn, 16)) });
        }, sizeof(UiccAuthInfo), true,
        [](const void *copy, size_t) {
            auto *a = static_cast<const UiccAuthInfo *>(copy);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->word0, 1);
            EXPECT_EQ(Bytes(a->buffer16, a->length8), Bytes(kRand, 16));
            EXPECT_EQ(Bytes(a->buffer32, a->length24), Bytes(kAutn, 16));
        } },
    { "ks naf auth", 621,
        [](HostPayload &h) {
            // no second buffer
            h.Image(KsNafAuthInfo { 2, 0, 16, static_cast<uint8_t *>(h.Keep(kRand, 16)), 0, nullptr });
        }, sizeof(KsNafAuthInfo), true,
        [](const void *copy, size_t) {
            auto *a = static_cast<const KsNafAuthInfo *>(copy);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(Bytes(a->buffer16, a->length8), Bytes(kRand, 16));
            EXPECT_EQ(a->buffer32, nullptr);
            EXPECT_EQ(a->length24, 0);
        } },
    { "update uicc file", 619,
        [](HostPayload &h) {
            // The third byte is zero, which would cut the record short if it were copied as a
            // string.
            const uint8_t record[4] = { 0x98, 0x68, 0x00, 0x10 };
            h.Image(UpdateUiccFileInfo { 0x2FE2, 0, 4, static_cast<uint8_t *>(h.Keep(record, 4)) });
        }, sizeof(UpdateUiccFileInfo), true,
        [](const void *copy, size_t) {
            auto *f = static_cast<const UpdateUiccFileInfo *>(copy);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->word0, 0x2FE2);
            EXPECT_EQ(Bytes(f->buffer16, f->length8), (std::vector<uint8_t> { 0x98, 0x68, 0x00, 0x10 }));
        } },
    { "initial attach apn", 111,
        [](HostPayload &h) {
            // The last string is null and is checked to remain null beside six strings that are
            // copied.
            h.Image(InitialAttachApnInfo { h.Str("cmnet"), h.Str("IPV4V6"), h.Str("IP"), 3, h.Str("user"),
                h.Str("secret"), 1, 2, 3, 4, h.Str("46000"), nullptr });
        }, sizeof(InitialAttachApnInfo), true,
        [](const void *copy, size_t) {
            auto *a = static_cast<const InitialAttachApnInfo *>(copy);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(Text(a->apn), "cmnet");
            EXPECT_EQ(Text(a->protocol), "IPV4V6");
            EXPECT_EQ(Text(a->roamingProtocol), "IP");
            EXPECT_EQ(a->authType, 3);
            EXPECT_EQ(Text(a->username), "user");
            EXPECT_EQ(Text(a->password), "secret");
            EXPECT_EQ(a->word60, 4);
            EXPECT_EQ(Text(a->string64), "46000");
            EXPECT_EQ(a->string72, nullptr);
        } },
    { "data profiles", 128,
        [](HostPayload &h) {
            // The profiles are locals, copied into host memory by Rec below. The first has null
            // user and password, the second has them set but lacks the two trailing strings, so
            // both states of these members are copied and freed.
            DataProfileInfo first { 0, h.Str("cmnet"), h.Str("IPV4V6"), h.Str("IPV4V6"), 0, nullptr, nullptr,
                { 1, 2, 3, 4, 5, 6, 7, 8 }, h.Str("a"), h.Str("b") };
            DataProfileInfo ims { 2, h.Str("ims"), h.Str("IPV6"), h.Str("IPV6"), 1, h.Str("u"), h.Str("p"),
                {}, nullptr, nullptr };
            h.ImagePtrs({ h.Rec(first), h.Rec(ims) });
        }, sizeof(void *), true,
        [](const void *copy, size_t) {
            ASSERT_NE(copy, nullptr);
            auto *p = static_cast<DataProfileInfo *const *>(copy);
            ASSERT_NE(p[0], nullptr);
            EXPECT_EQ(Text(p[0]->apn), "cmnet");
            EXPECT_EQ(Text(p[0]->protocol), "IPV4V6");
            EXPECT_EQ(p[0]->words56[0], 1);
            EXPECT_EQ(p[0]->words56[7], 8);
            EXPECT_EQ(Text(p[0]->string96), "b");
            ASSERT_NE(p[1], nullptr);
            EXPECT_EQ(p[1]->profileId, 2);
            EXPECT_EQ(p[1]->authType, 1);
            EXPECT_EQ(Text(p[1]->user), "u");
            EXPECT_EQ(Text(p[1]->password), "p");
        } },
    { "pseudo cell", 688,
        [](HostPayload &h) { h.Image(PseudoCellInfo { 1, 0x1A2B, 0x01234567, 7, h.Str("46000") }); },
        sizeof(PseudoCellInfo), true,
        [](const void *copy, size_t) {
            auto *c = static_cast<const PseudoCellInfo *>(copy);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->lac, 0x1A2B);
            EXPECT_EQ(c->cellId, 0x01234567);
            EXPECT_EQ(Text(c->plmn), "46000");
        } },
    { "select csg", 692,
        [](HostPayload &h) { h.Image(SelectCsgIdInfo { h.Str("46000"), 1, 2, 3, 4 }); }, sizeof(SelectCsgIdInfo),
        true,
        [](const void *copy, size_t) {
            auto *s = static_cast<const SelectCsgIdInfo *>(copy);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(Text(s->string0), "46000");
            EXPECT_EQ(s->word20, 4);
        } },
    { "laa command", 696,
        [](HostPayload &h) { h.Image(LaaCmdInfo { 1, h.Str("2E00") }); }, sizeof(LaaCmdInfo), true,
        [](const void *copy, size_t) {
            auto *l = static_cast<const LaaCmdInfo *>(copy);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->cmd, 1);
            EXPECT_EQ(Text(l->string8), "2E00");
        } },
};

// Full-length round trip. The order is the point: copy, destroy the host's memory, then read the
// copy.
TEST(RequestDataCopy, CopyOutlivesTheHostPayload)
{
    for (const CopyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        HostPayload host;
        c.build(host);
        const size_t dataLen = host.Size();
        void *copy = DupRequestData(c.requestId, host.Lend(dataLen), dataLen);
        host.Release();
        c.check(copy, dataLen);
        // The free gets the same id and length as the copy call. For the row without a payload the
        // copy is null, so this call also has to accept null.
        FreeRequestData(c.requestId, copy, dataLen);
    }
}

// A payload cut below its kind's least length gives no copy; a longer cut
// is a shorter array, or the record without the strings behind it.
TEST(RequestDataCopy, EveryTruncationFailsCleanly)
{
    for (const CopyCase &c : kCases) {
        if (!c.truncate) {
            continue;
        }
        // Built just to learn the full length of this kind; the payloads that are lent come from a
        // new object for every cut.
        HostPayload probe;
        c.build(probe);
        const size_t fullLen = probe.Size();
        // The full length itself is left to the round trip test. For a 24-byte record the cuts are
        // 0 to 23, and each is lent in a heap block of exactly that size.
        for (size_t n = 0; n < fullLen; ++n) {
            SCOPED_TRACE(std::string(c.name) + " dataLen " + std::to_string(n));
            HostPayload host;
            c.build(host);
            void *copy = DupRequestData(c.requestId, host.Lend(n), n);
            host.Release();
            // From the least length on a cut is a whole payload of the kind, no truncation: it is copied.
            if (n < std::max<size_t>(c.minLen, 1)) {
                EXPECT_EQ(copy, nullptr);
            } else {
                EXPECT_NE(copy, nullptr);
            }
            // Freed with the cut length n, not the full one, so the free must find its way through
            // a shortened copy just as the copier did.
            FreeRequestData(c.requestId, copy, n);
        }
    }
}

TEST(RequestDataCopy, NullPayloadGivesNoCopy)
{
    for (const CopyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // The length claims 64 bytes while the pointer is null, so the refusal has to come from
        // the pointer.
        EXPECT_EQ(DupRequestData(c.requestId, nullptr, 64), nullptr);
    }
}

// LeakSanitizer reports at exit whatever a free missed.
TEST(RequestDataCopy, ThousandCopiesOfEachKindLeaveNoLeak)
{
    for (int round = 0; round < 1000; ++round) {
        for (const CopyCase &c : kCases) {
            HostPayload host;
            c.build(host);
            const size_t dataLen = host.Size();
            void *copy = DupRequestData(c.requestId, host.Lend(dataLen), dataLen);
            host.Release();
            FreeRequestData(c.requestId, copy, dataLen);
        }
    }
}

// Unlike the truncation test, this one also expects that a refused record leaves something in the
// log.
TEST(RequestDataCopy, RecordsShorterThanTheirLayoutGiveNoCopy)
{
    struct Short {
        int32_t requestId;
        size_t dataLen;
    };
    const Short cases[] = {
        { 10, 16 },  // dial without the user-to-user pointer
        { 10, 8 },
        { 28, 8 },   // sim io: only command and file id
        { 28, 48 },  // sim io without the application
        { 113, 17 }, // ims sms head without the string array
        { 113, 23 },
        { 641, 40 }, // conference members: a slot short
        { 617, 32 }, // uicc auth without its second buffer
        { 688, 20 },
        { 692, 16 },
        { 696, 8 },
    };
    for (const Short &c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.requestId) + " dataLen " + std::to_string(c.dataLen));
        testkit::LogWatcher logs;
        HostPayload host;
        // With zeros throughout, the pointers inside are null and the counts are 0. The refusal
        // therefore cannot stem from bad contents, just from the length.
        std::vector<uint8_t> zeros(c.dataLen, 0);
        host.ImageBytes(zeros.data(), zeros.size());
        EXPECT_EQ(DupRequestData(c.requestId, host.Lend(c.dataLen), c.dataLen), nullptr);
        EXPECT_GT(logs.Size(), 0u);
    }
}

TEST(RequestDataCopy, StringsKeepTheirEmptySlots)
{
    HostPayload host;
    // Three slots of 8 bytes, 24 in total. A null in the middle is kept in place and the walk goes
    // on, so the index of a string keeps its meaning.
    host.ImagePtrs<char>({ host.Str("1234"), nullptr, host.Str("5678") });
    void *copy = DupRequestData(6, host.Lend(24), 24);
    host.Release();
    ASSERT_NE(copy, nullptr);
    auto *s = static_cast<char *const *>(copy);
    EXPECT_EQ(Text(s[0]), "1234");
    EXPECT_EQ(s[1], nullptr);
    EXPECT_EQ(Text(s[2]), "5678");
    FreeRequestData(6, copy, 24); // frees the two strings (LeakSanitizer checks)
}

TEST(RequestDataCopy, StringsWithARaggedLengthFollowWholeSlotsOnly)
{
    HostPayload host;
    host.ImagePtrs({ host.Str("16"), host.Str("0"), host.Str("ignored") });
    // 20 bytes: two pointers and half of the third
    void *copy = DupRequestData(27, host.Lend(20), 20);
    host.Release();
    ASSERT_NE(copy, nullptr);
    auto *s = static_cast<char *const *>(copy);
    EXPECT_EQ(Text(s[0]), "16");
    EXPECT_EQ(Text(s[1]), "0");
    const uint8_t zeros[4] = {};
    // The copy is still 20 bytes long, and its last 4 must be zero rather than the first half of a
    // host address.
    EXPECT_EQ(memcmp(static_cast<const uint8_t *>(copy) + 16, zeros, 4), 0);
    FreeRequestData(27, copy, 20);
}

TEST(RequestDataCopy, OversizedStringIsDroppedNotRead)
{
    // With its terminator the string takes 30001 bytes, above the 20480 that the last limit test
    // shows to be accepted.
    std::string huge(30000, '1');
    HostPayload host;
    host.ImagePtrs({ host.Str("1234"), host.Str(huge.c_str()) });
    void *copy = DupRequestData(2, host.Lend(16), 16);
    host.Release();
    ASSERT_NE(copy, nullptr);
    auto *s = static_cast<char *const *>(copy);
    EXPECT_EQ(Text(s[0]), "1234");
    // One string that is too large costs its own slot, not the whole request: the array and its
    // neighbour survive.
    EXPECT_EQ(s[1], nullptr);
    FreeRequestData(2, copy, 16);

    testkit::LogWatcher logs;
    // When the string is the payload itself there is no array to keep, so the result is null and
    // the drop is logged.
    EXPECT_EQ(DupRequestData(29, huge.c_str(), huge.size() + 1), nullptr);
    EXPECT_TRUE(logs.HasLog("ret is NULL"));
    EXPECT_EQ(DupRequestData(29, nullptr, 0), nullptr);
}

TEST(RequestDataCopy, SmsWriteWithoutServiceCentreGetsTheDefault)
{
    HostPayload host;
    // The null centre is the one case in these tests where a missing string is replaced instead of
    // being left null.
    host.Image(SmsWriteArgs { 2, host.Str(kSubmitPdu), nullptr });
    auto *copy = static_cast<SmsWriteArgs *>(DupRequestData(63, host.Lend(24), 24));
    host.Release();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(copy->pdu), kSubmitPdu);
    EXPECT_EQ(Text(copy->smsc), "00");
    // The replaced string goes through the same free as a copied one, so it must be something that
    // call can deal with.
    FreeRequestData(63, copy, 24);
}

TEST(RequestDataCopy, ImsSmsLengthCountsTheStrings)
{
    HostPayload host;
    // Same layout as the table's row but under another request id, and with both slots filled.
    // Again 25 - 9 = 16 bytes give two strings.
    host.Image(ImsSmsMessage { 1, 1, 200, host.Ptrs({ host.Str(kSmsc), host.Str(kSubmitPdu) }) }, 25);
    auto *copy = static_cast<ImsSmsMessage *>(DupRequestData(501, host.Lend(25), 25));
    host.Release();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->retry, 1);
    EXPECT_EQ(copy->messageRef, 200);
    ASSERT_NE(copy->gsmMessage, nullptr);
    EXPECT_EQ(Text(copy->gsmMessage[0]), kSmsc);
    EXPECT_EQ(Text(copy->gsmMessage[1]), kSubmitPdu);
    FreeRequestData(501, copy, 25);

    // Lengths that leave nothing for the array: 9 - 9 = 0 and 4 - 9 = -5. The second must be seen
    // as negative; in unsigned arithmetic it would turn into a huge size.
    for (size_t dataLen : { 9, 4 }) {
        testkit::LogWatcher logs;
        HostPayload shortHost;
        shortHost.Image(ImsSmsMessage { 1, 0, 0, nullptr });
        EXPECT_EQ(DupRequestData(113, shortHost.Lend(dataLen), dataLen), nullptr);
        EXPECT_TRUE(logs.HasLog("messageLen is a zero-length or negative number"));
    }
    testkit::LogWatcher logs;
    // A null payload is reported with its own message even though the length of 25 would be valid.
    EXPECT_EQ(DupRequestData(113, nullptr, 25), nullptr);
    EXPECT_TRUE(logs.HasLog("data is NULL"));
}

TEST(RequestDataCopy, ConferenceMembersStopAtFiveSlots)
{
    struct CountCase {
        int32_t count;
        int copied; // slots that hold a copy
    };
    // Counts above, at and below the number of slots, then zero and negative ones. A count of 7
    // must stop at 5, because the record ends there and a sixth slot would lie outside the lent
    // block.
    const CountCase cases[] = { { 7, 5 }, { 5, 5 }, { 3, 3 }, { 0, 0 }, { -1, 0 }, { INT32_MIN, 0 } };
    const char *numbers[] = { "10086", "10010", "10000", "13800138000", "13900139000" };
    for (const CountCase &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        HostPayload host;
        ImsEconfAddMemberInfo info { c.count, {} };
        for (int i = 0; i < IMS_ECONF_MAX_MEMBERS; ++i) {
            // Every slot is filled whatever the count, so a null in the copy shows that the count
            // was obeyed and not that the host had nothing there.
            info.addressList[i] = host.Str(numbers[i]);
        }
        host.Image(info);
        auto *copy = static_cast<ImsEconfAddMemberInfo *>(DupRequestData(641, host.Lend(48), 48));
        host.Release();
        ASSERT_NE(copy, nullptr);
        // The count is carried over unclamped: a host count of 7 arrives as 7 with five slots
        // behind it.
        EXPECT_EQ(copy->count, c.count);
        for (int i = 0; i < IMS_ECONF_MAX_MEMBERS; ++i) {
            if (i < c.copied) {
                EXPECT_EQ(Text(copy->addressList[i]), numbers[i]);
            } else {
                EXPECT_EQ(copy->addressList[i], nullptr);
            }
        }
        // The free sees the same odd counts, 7 and INT32_MIN among them, and has to stay within
        // the five slots too.
        FreeRequestData(641, copy, 48);
    }
}

TEST(RequestDataCopy, ConferenceDialCountIsCheckedBeforeUse)
{
    struct CountCase {
        int32_t count;
        int32_t copied; // -1: no array in the copy
    };
    // 2561 strings would need 20488 bytes of array, above the allocation limit.
    const CountCase cases[] = { { 2, 2 }, { 0, -1 }, { -3, -1 }, { INT32_MIN, -1 }, { 2561, -1 } };
    for (const CountCase &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        HostPayload host;
        // The host's array has two slots whatever the count says, so following the 2561 would read
        // far outside the block.
        char **members = host.Ptrs({ host.Str("10086"), host.Str("10010") });
        host.Image(ImsEconfDialInfo { nullptr, 0, 0, host.Rec(ImsEconfCallDetails { 0, 2, c.count, members }) });
        auto *copy = static_cast<ImsEconfDialInfo *>(DupRequestData(637, host.Lend(24), 24));
        host.Release();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->address, nullptr);
        ASSERT_NE(copy->callDetails, nullptr);
        if (c.copied < 0) {
            EXPECT_EQ(copy->callDetails->extras, nullptr);
            EXPECT_EQ(copy->callDetails->extrasLength, c.count); // left for the handler to refuse
        } else {
            ASSERT_NE(copy->callDetails->extras, nullptr);
            EXPECT_EQ(copy->callDetails->extrasLength, c.copied);
            EXPECT_EQ(Text(copy->callDetails->extras[1]), "10010");
        }
        // Here the free may meet a count of 2561 or a negative one together with a null array, so
        // the count alone cannot drive it.
        FreeRequestData(637, copy, 24);
    }
}

TEST(RequestDataCopy, BufferLengthsAreCheckedBeforeUse)
{
    // The two lengths are judged on their own: a bad first buffer does not keep the second from
    // being copied, and the other way round.
    struct LengthCase {
        int32_t first;
        int32_t second;
        bool firstCopied;
        bool secondCopied;
    };
    const LengthCase cases[] = {
        { 16, 16, true, true },
        { -1, 16, false, true },
        { 16, 0, true, false },       // a zero-length buffer is not allocated
        { 20481, 16, false, true },   // above the allocation limit
        { INT32_MIN, INT32_MAX, false, false },
    };
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        HostPayload host;
        // The host's buffers are as long as it claims where that is sane.
        auto *first = static_cast<uint8_t *>(host.Keep(kRand, 16));
        auto *second = static_cast<uint8_t *>(host.Keep(kAutn, 16));
        host.Image(UiccAuthInfo { 0, 0, c.first, first, c.second, second });
        auto *copy = static_cast<UiccAuthInfo *>(DupRequestData(732, host.Lend(40), 40));
        host.Release();
        ASSERT_NE(copy, nullptr);
        if (c.firstCopied) {
            EXPECT_EQ(Bytes(copy->buffer16, copy->length8), Bytes(kRand, 16));
        } else {
            EXPECT_EQ(copy->buffer16, nullptr);
            // A buffer that was not copied has its length reset to 0, so pointer and length agree
            // in the copy. The conference dial count above is treated differently and keeps the
            // host's value.
            EXPECT_EQ(copy->length8, 0);
        }
        if (c.secondCopied) {
            EXPECT_EQ(Bytes(copy->buffer32, copy->length24), Bytes(kAutn, 16));
        } else {
            EXPECT_EQ(copy->buffer32, nullptr);
            EXPECT_EQ(copy->length24, 0);
        }
        FreeRequestData(732, copy, 40);
    }

    // The single-buffer record follows the same rule: -4 gives a null buffer and a length of 0,
    // while the record itself is still copied.
    HostPayload host;
    host.Image(UpdateUiccFileInfo { 0x6F3B, 0, -4, static_cast<uint8_t *>(host.Keep(kRand, 16)) });
    auto *file = static_cast<UpdateUiccFileInfo *>(DupRequestData(619, host.Lend(24), 24));
    host.Release();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->buffer16, nullptr);
    EXPECT_EQ(file->length8, 0);
    FreeRequestData(619, file, 24);
}

TEST(RequestDataCopy, DataProfilesEndAtTheFirstEmptySlot)
{
    HostPayload host;
    DataProfileInfo profile { 1, host.Str("cmnet"), host.Str("IP"), host.Str("IP"), 0, nullptr, nullptr, {},
        nullptr, nullptr };
    // The third slot is filled on purpose. Other than in a string array, a null ends the walk
    // here, so the third profile is not copied and its slot must read null instead of a host
    // address.
    host.ImagePtrs<DataProfileInfo>({ host.Rec(profile), nullptr, host.Rec(profile) });
    auto *copy = static_cast<DataProfileInfo **>(DupRequestData(128, host.Lend(24), 24));
    host.Release();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy[0], nullptr);
    EXPECT_EQ(copy[0]->profileId, 1);
    EXPECT_EQ(copy[0]->user, nullptr);
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_EQ(copy[2], nullptr);
    FreeRequestData(128, copy, 24);

    // Four bytes cannot hold one pointer, which is the least this kind accepts.
    const int32_t tooShort = 0;
    EXPECT_EQ(DupRequestData(128, &tooShort, sizeof(tooShort)), nullptr);
}

TEST(RequestDataCopy, DialWithoutUserDataKeepsItEmpty)
{
    HostPayload host;
    // The nested record is optional: null stays null, and the request is still copied with its
    // number.
    host.Image(DialInfo { host.Str("112"), 0, nullptr });
    auto *copy = static_cast<DialInfo *>(DupRequestData(750, host.Lend(24), 24));
    host.Release();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(copy->address), "112");
    EXPECT_EQ(copy->uusInfo, nullptr);
    FreeRequestData(750, copy, 24);
}

TEST(RequestDataCopy, SelectCsgTakesExactlyItsRecord)
{
    testkit::LogWatcher logs;
    HostPayload host;
    // The record is 24 bytes: one pointer and four 32-bit words. The image is padded to 32, so a
    // valid record with 8 extra bytes is refused, whereas this kind's full 24 bytes are copied in
    // the table's row.
    host.Image(SelectCsgIdInfo { host.Str("46000"), 0, 0, 0, 0 }, 32);
    EXPECT_EQ(DupRequestData(692, host.Lend(32), 32), nullptr);
    EXPECT_TRUE(logs.HasLog("data is NULL or size exceed"));
}

TEST(RequestDataCopy, PayloadAboveTheAllocationLimitIsRefused)
{
    // 20484 / 4 = 5121 integers. 20484 bytes is the first whole-integer length above the limit,
    // and 20480 below is accepted, so the limit is inclusive.
    std::vector<int32_t> ints(20484 / sizeof(int32_t), 1);
    testkit::LogWatcher logs;
    EXPECT_EQ(DupRequestData(12, ints.data(), 20484), nullptr);
    EXPECT_TRUE(logs.HasLog("data is NULL or size exceed"));
    void *copy = DupRequestData(12, ints.data(), 20480);
    ASSERT_NE(copy, nullptr);
    FreeRequestData(12, copy, 20480);
}

} // namespace

// Through the real queues: the host's payload is freed the moment OnRequest
// returns, every request is answered (no handler is built for these ids yet,
// so from its channel's thread) or drained when the channels stop, and
// LeakSanitizer finds no copy left behind at exit.
TEST(RequestDataCopy, CopiesThroughTheQueuesAreReleasedAnsweredOrDrained)
{
    // Declared before the host, so it is destroyed after it and outlives the host's use of it.
    testkit::ScriptedModem modem({ .modems = 1, .sixChannels = true });
    testkit::FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    testkit::SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    // One token per request, in sending order, used at the end to wait for each completion.
    std::vector<void *> tokens;
    for (int round = 0; round < 1000; ++round) {
        for (const CopyCase &c : kCases) {
            HostPayload payload;
            c.build(payload);
            const size_t dataLen = payload.Size();
            // The payload stays valid just for the duration of this call. Whatever a channel's
            // thread handles later has to come from the copy made inside it.
            tokens.push_back(host.Request(c.requestId, payload.Lend(dataLen), dataLen, 0));
            payload.Release();
        }
        // Checked after the requests of round 900 were sent, so some of them may still be queued
        // when the channels stop. The join makes the loop wait until the stop call has returned;
        // rounds 901 to 999 therefore send to channels that were told to stop.
        if (round == 900) {
            // The rest is refused or drained by the stopping channels.
            std::thread([] {
                SetOstrelModemId(0);
                AsyncCmdDeinit();
            }).join();
        }
    }
    size_t answered = 0;
    for (void *token : tokens) {
        auto done = host.WaitCompletion(token);
        // A request that gets no completion ends the test here, whether it was sent before or
        // after the stop.
        ASSERT_TRUE(done);
        // Which error depends on the handler and on the payload the case
        // built; what matters here is one answer each (the host counts
        // second answers as faults) and every copy released.
        answered++;
    }
    EXPECT_EQ(answered, tokens.size());
    // Recorded faults would include a second answer to a token, which the loop above cannot notice
    // because it waits once for each.
    EXPECT_TRUE(host.Faults().empty());
}
