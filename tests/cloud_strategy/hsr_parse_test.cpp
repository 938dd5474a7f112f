// The parsers of the modem's line reports and of the downloaded node-quality
// files, and the record pieces: pure functions on outside input.
#include <gtest/gtest.h>

#include <string>

#include "hsr_line.h"

namespace {

using hsr::CloudDataReport;
using hsr::HsrNodes;

// class 0, opid 1, the kind, reserved, MCC 460, MNC 00 (two digits).
std::string Head(int kind)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "0000000001000000%02X000000" "00" "04060000" "00000F00", kind);
    return buf;
}

TEST(CloudDataReportParse, EachKindNeedsItsWholeLength)
{
    struct Case {
        int kind;
        std::string tail;
        size_t cut; // characters taken off the end
        bool parsed;
    };
    const std::string lineIds = "0200" "0300" "D107";  // lineNum 2: ids 3 and 2001
    const Case cases[] = {
        { 2, "", 0, true },                 // 42 characters
        { 2, "", 1, false },                // 41
        { 4, "0700" "0A00" "01", 0, true }, // 52
        { 4, "0700" "0A00" "01", 1, false },
        { 3, lineIds, 0, true },            // 46 + 4 * 2
        { 3, lineIds, 1, false },           // 45 + 4 * 2
        { 3, "0000", 0, true },             // lineNum 0
    };
    for (const Case &c : cases) {
        std::string text = Head(c.kind) + c.tail;
        text.resize(text.size() - c.cut);
        CloudDataReport report;
        EXPECT_EQ(hsr::ParseCloudDataReport(text, report), c.parsed) << text;
    }
    CloudDataReport report;
    ASSERT_TRUE(hsr::ParseCloudDataReport(Head(3) + lineIds, report));
    EXPECT_EQ(report.opid, 1u);
    EXPECT_EQ(report.plmn, "46000");
    EXPECT_EQ(report.lineIds, (std::vector<uint16_t> { 3, 2001 }));
    ASSERT_TRUE(hsr::ParseCloudDataReport(Head(4) + "0700" "0A00" "01", report));
    EXPECT_EQ(report.lineIndex, 7);
    EXPECT_EQ(report.nodeId, 10);
    EXPECT_EQ(report.direction, 1);
}

TEST(CloudDataReportParse, ThreeDigitMncAndBrokenHex)
{
    CloudDataReport report;
    ASSERT_TRUE(hsr::ParseCloudDataReport("000000000100000002000000" "00" "04060000" "01010500", report));
    EXPECT_EQ(report.plmn, "460115");
    EXPECT_FALSE(hsr::ParseCloudDataReport("000000000100000002000000" "00" "04060000" "0G000F00", report));
}

TEST(NodeQualityParse, TheTextMustHoldEveryAnnouncedNode)
{
    HsrNodes nodes;
    // two nodes: id 10 quality 1, id 11 quality 0
    EXPECT_TRUE(hsr::ParseHsrNodeQuality("02" "0A0001" "0B0000", nodes));
    EXPECT_EQ(nodes.ids, (std::vector<int32_t> { 10, 11 }));
    EXPECT_EQ(nodes.qualities, (std::vector<int32_t> { 1, 0 }));
    EXPECT_FALSE(hsr::ParseHsrNodeQuality("02" "0A0001" "0B00", nodes));   // 2 + 6 * 2 - 2
    EXPECT_FALSE(hsr::ParseHsrNodeQuality("C9" + std::string(6 * 201, '0'), nodes));  // 201 nodes
    EXPECT_TRUE(hsr::ParseHsrNodeQuality("C8" + std::string(6 * 200, '0'), nodes));
    EXPECT_FALSE(hsr::ParseHsrNodeQuality("", nodes));
    EXPECT_TRUE(hsr::ParseHsrNodeQuality("00", nodes));
}

TEST(RecordPieces, PlmnBytesAndPieces)
{
    EXPECT_EQ(hsr::PlmnBytes("46001"), "0406000000010F00");
    EXPECT_EQ(hsr::PlmnBytes("460115"), "0406000001010500");
    EXPECT_EQ(hsr::PlmnBytes("4600"), "");
    EXPECT_EQ(JoinPieces(std::string(500, 'a')), std::string(500, 'a'));
    EXPECT_EQ(JoinPieces(std::string(501, 'a')), std::string(500, 'a') + "\",\"a");
    EXPECT_EQ(JoinPieces(std::string(1600, 'a')),
        std::string(500, 'a') + "\",\"" + std::string(500, 'a') + "\",\"" + std::string(500, 'a'));
}

} // namespace
