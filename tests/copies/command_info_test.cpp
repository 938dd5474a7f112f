// The copy table: which kind of copy each request id gets, and the
// lookups that walk it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "log_watcher.h"
#include "request_data_copy.h"

namespace {

struct KindIds {
    RequestDataDispatch dispatch; // nullptr: a row without copy
    std::vector<int32_t> ids;
};

// The ids of each kind, as the host's request format assigns them.
const KindIds kKindIds[] = {
    { DispatchVoid, {
        1, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 30, 31, 38, 39, 40, 45, 46, 48, 50, 51, 54, 55, 56, 57,
        58, 66, 67, 72, 74, 75, 79, 81, 83, 89, 92, 95, 98, 99, 100, 103, 104, 108, 109, 112, 124, 126, 129,
        130, 133, 134, 135, 137, 158, 170, 500, 504, 505, 506, 521, 527, 528, 531, 532, 533, 539, 541, 549,
        550, 553, 554, 556, 557, 565, 567, 568, 569, 572, 574, 575, 577, 578, 580, 582, 583, 584, 585, 586,
        587, 589, 593, 594, 596, 599, 603, 607, 609, 610, 611, 613, 616, 622, 623, 625, 626, 628, 631, 636,
        638, 640, 642, 645, 649, 651, 653, 658, 662, 663, 665, 667, 671, 672, 673, 678, 679, 680, 681, 682,
        684, 686, 690, 691, 693, 697, 698, 699, 703, 707, 708, 709, 714, 715, 719, 720, 721, 727, 729, 731,
        736, 738, 740, 744, 747, 753, 755, 757, 758, 760, 763, 769, 798, 800, 801, 803, 805, 806 } },
    { DispatchRaw, {
        12, 23, 32, 35, 36, 37, 52, 53, 59, 61, 62, 64, 65, 71, 73, 76, 77, 78, 80, 82, 87, 88, 91, 94, 96, 97,
        102, 110, 116, 120, 121, 122, 123, 127, 132, 138, 139, 140, 144, 145, 147, 155, 502, 503, 507, 516,
        519, 520, 522, 523, 529, 530, 538, 540, 547, 548, 551, 552, 555, 558, 563, 564, 566, 573, 581, 590,
        595, 597, 598, 605, 608, 614, 615, 620, 624, 627, 629, 630, 635, 643, 644, 646, 648, 650, 654, 655,
        656, 657, 659, 660, 661, 668, 669, 670, 685, 694, 700, 702, 704, 705, 710, 711, 712, 713, 716, 717,
        718, 722, 723, 725, 726, 730, 735, 739, 741, 742, 745, 748, 749, 751, 752, 754, 756, 759, 761, 762,
        764, 765, 797, 799, 804, 809, 810, 812, 816 } },
    { DispatchStrings, {
        2, 3, 4, 5, 6, 7, 8, 11, 25, 26, 41, 42, 43, 44, 60, 85, 106, 508, 509, 510, 511, 512, 513, 517, 534,
        535, 536, 537, 546, 571, 576, 606, 666, 706, 807, 808 } },
    { DispatchString, {
        24, 29, 47, 49, 68, 69, 70, 84, 86, 101, 105, 107, 570, 588, 591, 592, 604, 612, 639, 674, 675, 676,
        677, 683, 695, 701, 733, 734, 743, 772 } },
    { nullptr, {
        0, 118, 119, 131, 136, 514, 515, 524, 525, 526 } },
    { DispatchUiccAuth, {
        617, 618, 664, 732 } },
    { DispatchDial, {
        10, 750, 802 } },
    { DispatchImsDial, {
        579, 724, 746 } },
    { DispatchCallForward, {
        33, 34 } },
    { DispatchImsCallModify, {
        633, 634 } },
    { DispatchImsSms, {
        113, 501 } },
    { DispatchSimApdu, {
        114, 117 } },
    { DispatchCdmaBrSmsCnf, {
        93 } },
    { DispatchDataCall, {
        27 } },
    { DispatchDataProfile, {
        128 } },
    { DispatchGsmBrSmsCnf, {
        90 } },
    { DispatchImsEconfAddMember, {
        641 } },
    { DispatchImsEconfDial, {
        637 } },
    { DispatchKsnafAuth, {
        621 } },
    { DispatchLaaCmd, {
        696 } },
    { DispatchOpenChannel, {
        115 } },
    { DispatchPseudoCell, {
        688 } },
    { DispatchSelectCsgId, {
        692 } },
    { DispatchSetInitialAttachApn, {
        111 } },
    { DispatchSimAuthentication, {
        125 } },
    { DispatchSimIo, {
        28 } },
    { DispatchSmsWrite, {
        63 } },
    { DispatchUpdateUiccFile, {
        619 } },
};

const CommandInfoEntry *FirstRow(int32_t requestId)
{
    for (const CommandInfoEntry &row : g_commandInfo) {
        if (row.requestId == requestId) {
            return &row;
        }
    }
    return nullptr;
}

TEST(CommandInfo, EveryIdHasTheKindOfItsFirstRow)
{
    std::set<int32_t> listed;
    for (const KindIds &kind : kKindIds) {
        for (int32_t id : kind.ids) {
            EXPECT_TRUE(listed.insert(id).second) << "id " << id << " listed twice";
            const CommandInfoEntry *row = FirstRow(id);
            ASSERT_NE(row, nullptr) << "id " << id;
            EXPECT_EQ(row->dispatch, kind.dispatch) << "id " << id;
        }
    }
    EXPECT_EQ(listed.size(), 412u);
    // and the table holds nothing else
    for (const CommandInfoEntry &row : g_commandInfo) {
        EXPECT_EQ(listed.count(row.requestId), 1u) << "row of id " << row.requestId;
    }
}

TEST(CommandInfo, RowsKeepTheirFixedShape)
{
    EXPECT_EQ(sizeof(g_commandInfo) / sizeof(g_commandInfo[0]), 413u);
    EXPECT_EQ(g_commandInfo[0].requestId, 0);
    EXPECT_EQ(g_commandInfo[0].dispatch, nullptr);
    size_t rows801 = 0;
    for (const CommandInfoEntry &row : g_commandInfo) {
        if (row.requestId == 801) {
            ++rows801;
            EXPECT_EQ(row.dispatch, DispatchVoid);
        }
        EXPECT_NE(row.requestId, 689);
    }
    EXPECT_EQ(rows801, 2u);
}

TEST(CommandInfo, OneFunctionUnderSeveralNames)
{
    static_assert(DispatchInts == DispatchRaw && DispatchCdmaSms == DispatchRaw && DispatchCdmaSmsAck == DispatchRaw &&
        DispatchRilCdmaSmsWriteArgs == DispatchRaw && DispatchUiccSubscripton == DispatchRaw);
    static_assert(DispatchDataCall == DispatchStrings);
    static_assert(FreeGsmBrSmsCnf == FreeStrings && FreeCdmaBrSmsCnf == FreeStrings);
    static_assert(FreeKsnafAuth == FreeUiccAuth && FreeUpdateUiccFile == FreeCallForward);

    EXPECT_EQ(GetRequestDataFree(DispatchRaw), FreeBlock);
    EXPECT_EQ(GetRequestDataFree(DispatchString), FreeBlock);
    EXPECT_EQ(GetRequestDataFree(DispatchDataCall), FreeStrings);
    EXPECT_EQ(GetRequestDataFree(DispatchGsmBrSmsCnf), FreeStrings);
    EXPECT_EQ(GetRequestDataFree(DispatchCdmaBrSmsCnf), FreeStrings);
    EXPECT_EQ(GetRequestDataFree(DispatchKsnafAuth), FreeUiccAuth);
    EXPECT_EQ(GetRequestDataFree(DispatchUpdateUiccFile), FreeCallForward);
    EXPECT_EQ(GetRequestDataFree(DispatchDataProfile), FreeDataProfileInfo);
    EXPECT_EQ(GetRequestDataFree(DispatchVoid), nullptr);
    EXPECT_EQ(GetRequestDataFree(nullptr), nullptr);
}

TEST(CommandInfo, IdWithoutRowIsQueuedWithoutData)
{
    testkit::LogWatcher logs;
    const int32_t payload[] = { 1 };
    EXPECT_EQ(DupRequestData(689, payload, sizeof(payload)), nullptr);
    EXPECT_TRUE(logs.HasLog("[DupRequestData] Can't find the requestId: 689"));

    // The free of an id without row touches nothing (ASan would see a
    // double free below).
    void *block = malloc(8);
    FreeRequestData(689, block, 8);
    EXPECT_TRUE(logs.HasLog("[FreeRequestData] Can't find the requestId: 689"));
    free(block);

    EXPECT_EQ(DupRequestData(817, payload, sizeof(payload)), nullptr);
    EXPECT_EQ(DupRequestData(-1, payload, sizeof(payload)), nullptr);
}

TEST(CommandInfo, RowsWithoutCopyGiveNoData)
{
    const int32_t payload[] = { 1, 2 };
    for (int32_t id : { 0, 118, 119, 131, 136, 514, 515, 524, 525, 526, 1, 801 }) {
        EXPECT_EQ(DupRequestData(id, payload, sizeof(payload)), nullptr) << "id " << id;
    }
    testkit::LogWatcher logs;
    FreeRequestData(1, nullptr, 0);
    EXPECT_TRUE(logs.HasLog("[FreeRequestData] data is NULL, requestId: 1"));
}

// Ids answered at once on the command thread are still copied.
TEST(CommandInfo, ImmediateAnswersAreCopiedRaw)
{
    const int32_t screenOff[] = { 0 };
    for (int32_t id : { 61, 138 }) {
        auto *copy = static_cast<int32_t *>(DupRequestData(id, screenOff, sizeof(screenOff)));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, screenOff);
        EXPECT_EQ(copy[0], 0);
        FreeRequestData(id, copy, sizeof(screenOff));
    }
}

} // namespace
