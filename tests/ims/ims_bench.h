// What the IMS tests share over the call-service bench: lines injected on
// channel 0 and settled (every report they cause is in), and the fault
// records of one kind.
#ifndef TESTS_IMS_IMS_BENCH_H
#define TESTS_IMS_IMS_BENCH_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "service_bench.h"

namespace ims_test {

using service_test::ServiceBench;
using testkit::Completion;
using testkit::Report;

// A "^IMPU" line that reports 2083 with this value follows each line under
// test: once its report is in, everything the line before caused is in too.
constexpr int32_t kMarker = 9977;

class ImsBench : public ServiceBench {
public:
    using ServiceBench::ServiceBench;

    // Injects a line on modem 0's channel 0 and returns the reports it caused.
    std::vector<Report> Line(const std::string &line)
    {
        size_t from = host.Reports().size();
        modem.Inject(0, 0, line);
        modem.Inject(0, 0, "^IMPU: " + std::to_string(kMarker));
        auto isMarker = [](const Report &r) { return r.Ints() == std::vector<int32_t> { kMarker }; };
        EXPECT_TRUE(host.WaitReport(VRIL_UNSOL_IMS_REG_TYPE_IND, 0, isMarker, ++markers_)) << line;
        std::vector<Report> all = host.Reports();
        std::vector<Report> caused;
        for (size_t i = from; i < all.size(); ++i) {
            if (!(all[i].id == VRIL_UNSOL_IMS_REG_TYPE_IND && isMarker(all[i]))) {
                caused.push_back(all[i]);
            }
        }
        return caused;
    }

    // The ids of the reports, in order.
    static std::vector<int32_t> Ids(const std::vector<Report> &reports)
    {
        std::vector<int32_t> ids;
        for (const Report &r : reports) {
            ids.push_back(r.id);
        }
        return ids;
    }

    // The words of the fault records of `kind` among the reports, cut to `words`.
    static std::vector<std::vector<int32_t>> Zqd(const std::vector<Report> &reports, int32_t kind, size_t words)
    {
        std::vector<std::vector<int32_t>> found;
        for (const Report &r : reports) {
            std::vector<int32_t> w = r.Ints();
            if (r.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !w.empty() && w[0] == kind) {
                EXPECT_EQ(r.bytes.size(), 88u);
                found.push_back(service_test::Head(w, words));
            }
        }
        return found;
    }

    // Modem 0's commands from record `from` on whose text begins with one of the prefixes.
    std::vector<std::string> CommandsOf(const std::vector<std::string> &prefixes, size_t from) const
    {
        std::vector<std::string> texts;
        for (const testkit::Command &command : modem.Commands()) {
            if (command.index < from || command.modem != 0) {
                continue;
            }
            for (const std::string &prefix : prefixes) {
                if (command.text.rfind(prefix, 0) == 0) {
                    texts.push_back(command.text);
                    break;
                }
            }
        }
        return texts;
    }

private:
    size_t markers_ = 0;
};

inline int32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
{
    int32_t v = 0;
    EXPECT_LE(offset + 4, bytes.size());
    if (offset + 4 <= bytes.size()) {
        std::memcpy(&v, bytes.data() + offset, sizeof(v));
    }
    return v;
}

} // namespace ims_test

#endif
