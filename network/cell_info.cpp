// Cell information: the serving, neighbour and NR secondary cells of the
// cell list, the positioning list, the legacy neighbouring cell ids, the NR
// beams and the crowd-sourcing cell report. Nothing is kept between
// requests: every answer is built from fresh modem queries.
#include "cell_info.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_types.h"

// CompleteRequest gets these records as raw bytes plus a size, so their layout is a contract with
// the receiver. The checks stop the build when a changed type, order or padding moves a checked
// member or alters the 88 bytes of a record.
static_assert(sizeof(CellInfoRecord) == 88, "cell record layout");
static_assert(offsetof(CellInfoRecord, timeStamp) == 16, "cell record layout");
static_assert(offsetof(CellInfoRecord, u.gsm.bsic) == 44, "cell record layout");
static_assert(offsetof(CellInfoRecord, u.lte.endcAvailable) == 72, "cell record layout");
static_assert(offsetof(CellInfoRecord, u.nr.nci) == 32, "cell record layout");
static_assert(offsetof(CellInfoRecord, u.nr.extra) == 80, "cell record layout");
// The beam list is also sent as one raw block of sizeof(list) bytes, so its size and the place of
// its neighbour part are fixed in the same way.
static_assert(sizeof(NrSsbInfoList) == 296, "beam list layout");
static_assert(offsetof(NrSsbInfoList, nbCellCount) == 96, "beam list layout");
static_assert(offsetof(NrSsbInfoList, neighbours) == 100, "beam list layout");

namespace {

constexpr int32_t TIMESTAMP_TYPE = 3;
// Besides the bit error rate, this is the missing value of the two level rules, whose real results
// end at 31.
constexpr int32_t BER_UNKNOWN = 99;
// Used when a serving NR line gives no readable value, and for neighbour and secondary records,
// whose lines are read without such a field.
constexpr int32_t NR_SCS_DEFAULT = 5;
// Fits the one-byte bsic field and lies outside the clamped range 0..63, so a missing code cannot
// be taken for a real one.
constexpr uint8_t BSIC_MISSING = 0xFF;
constexpr uint16_t BOOSTER_TLV_CROWD_SRC_CELL_INFO = 3001;

// How a raw field becomes the value of a record.
enum class Rule {
    // Out-of-range input is moved to the nearer limit, not rejected.
    CLAMP,     // kept within [min, max]
    DBM_LEVEL, // 0-31 (99 when missing) from a level in dBm
    LTE_RSRP,  // the positive value, kept within 44..140
    LTE_LEVEL, // 0-31 (99 when missing) from an LTE rsrp
    NEGATE,    // the positive value, no limits
};

// Each value selects a row of kValueRows. A value added here needs a row there too, because one
// without a row is handled as PLAIN.
enum class CellValue {
    PLAIN,
    GSM_ARFCN,
    GSM_BSIC,
    GSM_LAC,
    GSM_CID,
    WCDMA_UARFCN,
    WCDMA_PSC,
    WCDMA_CID,
    WCDMA_LAC,
    LTE_EARFCN,
    LTE_CI,
    LTE_PCI,
    LTE_TAC,
    NR_ARFCN,
    NR_PCI,
    LEVEL,      // any dBm level, NR rsrp included
    LTE_RSRP,
    LTE_LEVEL,
    RSRQ,       // LTE and NR
    NR_RSRP,
};

// Only the CLAMP and LTE_RSRP rules read min and max; rows with other rules hold 0 there. The
// missing value is the answer for a field that could not be read.
struct ValueRow {
    CellValue value;
    Rule rule;
    int32_t min;
    int32_t max;
    int32_t missing;
};

// PLAIN has to stay the first row, since CellValueOf starts from it and keeps it when no row
// matches. The order of the other rows does not matter.
constexpr ValueRow kValueRows[] = {
    { CellValue::PLAIN,        Rule::CLAMP,     INT_MIN, INT_MAX,   INT_MAX },
    { CellValue::GSM_ARFCN,    Rule::CLAMP,     0,       1024,      INT_MAX },
    { CellValue::GSM_BSIC,     Rule::CLAMP,     0,       63,        BSIC_MISSING },
    { CellValue::GSM_LAC,      Rule::CLAMP,     0,       65535,     INT_MAX },
    { CellValue::GSM_CID,      Rule::CLAMP,     0,       65535,     INT_MAX },
    { CellValue::WCDMA_UARFCN, Rule::CLAMP,     400,     11000,     INT_MAX },
    { CellValue::WCDMA_PSC,    Rule::CLAMP,     0,       511,       INT_MAX },
    { CellValue::WCDMA_CID,    Rule::CLAMP,     0,       INT_MAX,   INT_MAX },
    { CellValue::WCDMA_LAC,    Rule::CLAMP,     0,       65535,     INT_MAX },
    { CellValue::LTE_EARFCN,   Rule::CLAMP,     0,       47000,     INT_MAX },
    { CellValue::LTE_CI,       Rule::CLAMP,     0,       268435455, INT_MAX },
    { CellValue::LTE_PCI,      Rule::CLAMP,     0,       503,       INT_MAX },
    { CellValue::LTE_TAC,      Rule::CLAMP,     0,       65535,     INT_MAX },
    { CellValue::NR_ARFCN,     Rule::CLAMP,     0,       3279165,   INT_MAX },
    { CellValue::NR_PCI,       Rule::CLAMP,     0,       1007,      INT_MAX },
    { CellValue::LEVEL,        Rule::DBM_LEVEL, 0,       0,         BER_UNKNOWN },
    { CellValue::LTE_RSRP,     Rule::LTE_RSRP,  44,      140,       INT_MAX },
    { CellValue::LTE_LEVEL,    Rule::LTE_LEVEL, 0,       0,         BER_UNKNOWN },
    { CellValue::RSRQ,         Rule::NEGATE,    0,       0,         INT_MAX },
    { CellValue::NR_RSRP,      Rule::NEGATE,    0,       0,         INT_MAX },
};

// Maps dBm to levels in steps of 2 dB: -111 gives 2 / 2 = 1, -95 gives 18 / 2 = 9 and -51 gives 62
// / 2 = 31. The two guards keep very low input from giving a negative level and high input from
// passing 31.
int32_t DbmToLevel(int32_t v)
{
    if (v < -112) {
        return 0;
    }
    if (v >= -50) {
        return 31;
    }
    return (v + 113) / 2;
}

// The one place where a field of a modem line becomes a record value.
int32_t CellValueOf(CellValue value, std::optional<int32_t> raw)
{
    const ValueRow *row = &kValueRows[0];
    for (const ValueRow &r : kValueRows) {
        if (r.value == value) {
            row = &r;
            break;
        }
    }
    // INT_MAX counts as missing for the converting rules; DbmToLevel would otherwise turn it into
    // the best level, 31. Under CLAMP it is an ordinary large number: GSM_LAC makes it 65535,
    // while PLAIN leaves it as INT_MAX.
    if (!raw.has_value() || (row->rule != Rule::CLAMP && *raw == INT_MAX)) {
        return row->missing;
    }
    int32_t v = *raw;
    switch (row->rule) {
        case Rule::CLAMP:
            // With WCDMA_UARFCN, for example, 100 becomes 400 and 12000 becomes 11000.
            return v < row->min ? row->min : (v > row->max ? row->max : v);
        case Rule::DBM_LEVEL:
            return DbmToLevel(v);
        case Rule::LTE_RSRP:
            // The sign is dropped and the limits apply to the result: -95 gives 95, -30 gives 44
            // and -150 gives 140. Both limits are tested before the negation, so INT_MIN is never
            // negated.
            return v >= -43 ? row->min : (v < -140 ? row->max : -v);
        case Rule::LTE_LEVEL:
            // Uses the same scale as DBM_LEVEL, so an rsrp of -95 gives level 9 and anything from
            // -51 upwards gives 31.
            return v >= -43 ? 31 : DbmToLevel(v);
        case Rule::NEGATE:
            // Negating INT_MIN would overflow a signed int, which is undefined, so it is reported
            // as unknown. Otherwise -10 becomes 10.
            return v == INT_MIN ? INT_MAX : -v;
    }
    return row->missing;
}

// Fields of one modem line, each read once; a field that does not parse is
// missing (std::nullopt) and the next field is read after it.
class Fields {
public:
    // From behind the ':' of the line.
    explicit Fields(char *line) : cur_(line) { ok_ = line != nullptr && AtTokStart(&cur_) == 0; }
    // From the start of the line, for answers whose head is a field of its own.
    Fields(char *line, bool fromStart) : cur_(line) { ok_ = line != nullptr && fromStart; }

    // False for a null line, or when AtTokStart reports an error on it.
    bool Ok() const { return ok_; }
    bool HasMore() { return AtTokHasMore(&cur_); }

    // A return of 0 from the tokenizer means success. The optional keeps a failed read apart from
    // a field that really holds 0, which the empty-cell tests depend on.
    std::optional<int32_t> Int()
    {
        int32_t v = 0;
        return AtTokNextInt(&cur_, &v) == 0 ? std::optional<int32_t>(v) : std::nullopt;
    }
    std::optional<int32_t> Hex()
    {
        int32_t v = 0;
        return AtTokNextHexInt(&cur_, &v) == 0 ? std::optional<int32_t>(v) : std::nullopt;
    }
    // The tokenizer delivers an unsigned value while the records hold a signed one, so anything
    // above INT64_MAX is capped there instead of turning negative.
    std::optional<int64_t> Hex64()
    {
        uint64_t v = 0;
        if (AtTokNextLongLong(&cur_, &v) != 0) {
            return std::nullopt;
        }
        return v > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v);
    }
    // NULL when the field is not there.
    char *Str()
    {
        char *s = nullptr;
        return AtTokNextStr(&cur_, &s) == 0 ? s : nullptr;
    }
    // Consumes a field the record has no use for, so that the next read lands on the right one. A
    // failure is only logged, and the name serves the log alone.
    void Skip(const char *what)
    {
        int32_t v = 0;
        if (AtTokNextInt(&cur_, &v) != 0) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "<skipInt>: AtTokNextInt %s fail", what);
        }
    }

private:
    // The read position, shared by all readers, so calls must follow the field order of the line.
    // The text is borrowed: it must outlive this object and is not freed here.
    char *cur_;
    bool ok_ = false;
};

// NONE stands for both an absent name and one that is not in the table of TechOf.
enum class Tech { NONE, GSM, WCDMA, TD_SCDMA, LTE, NR };

Tech TechOf(const char *name)
{
    struct TechRow {
        const char *name;
        Tech tech;
    };
    static const TechRow kTechRows[] = {
        { "GSM", Tech::GSM }, { "WCDMA", Tech::WCDMA }, { "TD_SCDMA", Tech::TD_SCDMA }, { "LTE", Tech::LTE },
        { "NR", Tech::NR },
    };
    // strcmp must not be given a null pointer, and Fields::Str returns one for a field that is not
    // there.
    if (name == nullptr) {
        return Tech::NONE;
    }
    for (const TechRow &row : kTechRows) {
        // The match is exact and case-sensitive, so "lte" would give NONE.
        if (strcmp(name, row.name) == 0) {
            return row.tech;
        }
    }
    return Tech::NONE;
}

void StartRecord(CellInfoRecord &rec, int32_t type, int32_t registered)
{
    // Clears the whole record, so this has to run before any field is filled. Whatever the caller
    // does not set afterwards stays 0, which is why unknown fields are set to INT_MAX explicitly.
    memset(&rec, 0, sizeof(rec));
    rec.cellInfoType = type;
    rec.registered = registered;
    rec.timeStampType = TIMESTAMP_TYPE;
    rec.timeStamp = RilNanoTime();
}

// A PLMN identity the modem gives when it knows no cell: zero mcc and an
// empty or all-zero mnc text.
bool IsZeroPlmn(int32_t mcc, const char *mncText)
{
    // Examples with mcc 0: "", "00" and "000" are zero identities, while "01" is not. A null text
    // counts as empty.
    if (mcc != 0) {
        return false;
    }
    for (const char *c = mncText != nullptr ? mncText : ""; *c != '\0'; ++c) {
        if (*c != '0') {
            return false;
        }
    }
    return true;
}

// INT_MAX marks an unknown part, and a default-made Plmn is wholly unknown. The zero flag is kept
// apart because it is judged on the mnc text, which is not stored.
struct Plmn {
    int32_t mcc = INT_MAX;
    int32_t mnc = INT_MAX;
    bool zero = false;
};

Plmn ReadPlmn(Fields &f)
{
    Plmn plmn;
    std::optional<int32_t> mcc = f.Int();
    // Read as text, since Encode and the zero test both work on the characters. As a plain
    // integer, "01" and "001" could not be told apart.
    char *mnc = f.Str();
    plmn.mcc = mcc.value_or(INT_MAX);
    plmn.mnc = mnc != nullptr ? Encode(mnc) : INT_MAX;
    // Both parts must have been read. A line with missing fields is therefore never taken for the
    // all-zero identity that marks an empty cell.
    plmn.zero = mcc.has_value() && mnc != nullptr && IsZeroPlmn(*mcc, mnc);
    return plmn;
}

// Shared by serving and neighbour lines: the cursor must stand on the band field and is left
// behind the signal level. The PLMN and the timing advance are left to the caller, because only
// the serving line is read for them.
void FillGsmBody(Fields &f, CellInfoRecord &rec)
{
    f.Skip("band");
    rec.u.gsm.arfcn = CellValueOf(CellValue::GSM_ARFCN, f.Int());
    // The result is 0..63 or 0xFF, so the cast to one byte loses nothing.
    rec.u.gsm.bsic = static_cast<uint8_t>(CellValueOf(CellValue::GSM_BSIC, f.Int()));
    rec.u.gsm.cid = CellValueOf(CellValue::GSM_CID, f.Hex());
    rec.u.gsm.lac = CellValueOf(CellValue::GSM_LAC, f.Hex());
    rec.u.gsm.signalStrength = CellValueOf(CellValue::LEVEL, f.Int());
    rec.u.gsm.bitErrorRate = BER_UNKNOWN;
}

// The frequency and scrambling code that open a WCDMA or TD-SCDMA body;
// TD-SCDMA names no scrambling code, so it skips its sync id and sc fields.
void FillWcdmaFrequency(Fields &f, Tech tech, CellInfoRecord &rec)
{
    if (tech == Tech::WCDMA) {
        rec.u.wcdma.uarfcn = CellValueOf(CellValue::WCDMA_UARFCN, f.Int());
        rec.u.wcdma.psc = CellValueOf(CellValue::WCDMA_PSC, f.Int());
    } else {
        // The frequency is taken without limits here; the WCDMA row would force it into
        // 400..11000.
        rec.u.wcdma.uarfcn = CellValueOf(CellValue::PLAIN, f.Int());
        f.Skip("syncId");
        f.Skip("sc");
        rec.u.wcdma.psc = INT_MAX;
    }
}

void FillLteSignal(Fields &f, CellInfoRecord &rec)
{
    // Two record fields come from this one field, so it is read once and kept; a second Int()
    // would consume the rsrq. A raw -95 gives rsrp 95 and signalStrength 9.
    std::optional<int32_t> rsrp = f.Int();
    rec.u.lte.rsrp = CellValueOf(CellValue::LTE_RSRP, rsrp);
    rec.u.lte.signalStrength = CellValueOf(CellValue::LTE_LEVEL, rsrp);
    rec.u.lte.rsrq = CellValueOf(CellValue::RSRQ, f.Int());
    rec.u.lte.rssnr = INT_MAX;
    rec.u.lte.cqi = INT_MAX;
    // A caller whose line does carry a timing advance must store it after this call, as
    // RequestGetCellInfoListOtdoa does.
    rec.u.lte.timingAdvance = INT_MAX;
}

} // namespace

// <nrarfcn>,<pci hex> of an NR neighbour or secondary line.
static void FillCellIdentityAndScsForNeiNrCell(Fields &f, int32_t mcc, int32_t mnc, CellInfoRecord &rec)
{
    // These lines are not read for an operator, so mcc and mnc come from the caller, which passes
    // on those of the serving cell, or INT_MAX when they are unknown.
    rec.u.nr.mcc = mcc;
    rec.u.nr.mnc = mnc;
    rec.u.nr.nrarfcn = CellValueOf(CellValue::NR_ARFCN, f.Int());
    rec.u.nr.pci = CellValueOf(CellValue::NR_PCI, f.Hex());
    // The cell identity and the area code are not read from such lines, so both get their unknown
    // marks instead of the 0 left by StartRecord.
    rec.u.nr.nci = INT64_MAX;
    rec.u.nr.tac = INT_MAX;
    rec.u.nr.scs = NR_SCS_DEFAULT;
}

// <rsrp>,<rsrq>,<sinr> of an NR line.
static void FillNrCellSignalStrength(Fields &f, CellInfoRecord &rec)
{
    // Read once for two fields, as in FillLteSignal. Here the positive rsrp is not limited to
    // 44..140: a raw -150 gives rsrp 150 and level 0.
    std::optional<int32_t> rsrp = f.Int();
    rec.u.nr.rsrp = CellValueOf(CellValue::NR_RSRP, rsrp);
    rec.u.nr.signalStrength = CellValueOf(CellValue::LEVEL, rsrp);
    rec.u.nr.rsrq = CellValueOf(CellValue::RSRQ, f.Int());
    // Unlike rsrp and rsrq, the sinr keeps its sign and gets no conversion.
    rec.u.nr.sinr = f.Int().value_or(INT_MAX);
    rec.u.nr.unavailable = INT_MAX;
}

namespace {

// The two failures differ for the caller: after NONE the cell list goes on with neighbours alone,
// while EMPTY_LTE ends the request at once.
enum class Serving { FOUND, NONE, EMPTY_LTE };

// ^MONSC: <tech>,<mcc>,<mnc>,... the fields of each technology in line order.
Serving ParseServingCell(char *line, CellInfoRecord &rec, Plmn &plmn)
{
    Fields f(line);
    char *name = f.Ok() ? f.Str() : nullptr;
    if (name == nullptr) {
        return Serving::NONE;
    }
    Tech tech = TechOf(name);
    // Returns before rec and plmn are touched, because the layout of the remaining fields depends
    // on the technology.
    if (tech == Tech::NONE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Unkonwn Radio Access Technology");
        return Serving::NONE;
    }
    // Written even when the cell later proves empty, so after a result other than FOUND the caller
    // must not use plmn as it stands.
    plmn = ReadPlmn(f);
    switch (tech) {
        case Tech::GSM:
            StartRecord(rec, CELL_INFO_TYPE_GSM, 1);
            rec.u.gsm.mcc = plmn.mcc;
            rec.u.gsm.mnc = plmn.mnc;
            FillGsmBody(f, rec);
            // This field lies between the signal level and the timing advance; without the skip
            // its value would be stored as the timing advance.
            f.Skip("RxQuality");
            rec.u.gsm.timingAdvance = f.Int().value_or(INT_MAX);
            return Serving::FOUND;
        case Tech::WCDMA:
        case Tech::TD_SCDMA:
            StartRecord(rec, CELL_INFO_TYPE_WCDMA, 1);
            rec.u.wcdma.mcc = plmn.mcc;
            rec.u.wcdma.mnc = plmn.mnc;
            FillWcdmaFrequency(f, tech, rec);
            rec.u.wcdma.cid = CellValueOf(CellValue::WCDMA_CID, f.Hex());
            rec.u.wcdma.lac = CellValueOf(CellValue::WCDMA_LAC, f.Hex());
            // Only the WCDMA line has this extra field ahead of the level. Skipping it for
            // TD-SCDMA as well would swallow the signal level.
            if (tech == Tech::WCDMA) {
                f.Skip("dropped");
            }
            rec.u.wcdma.signalStrength = CellValueOf(CellValue::LEVEL, f.Int());
            rec.u.wcdma.bitErrorRate = BER_UNKNOWN;
            return Serving::FOUND;
        case Tech::LTE:
            StartRecord(rec, CELL_INFO_TYPE_LTE, 1);
            rec.u.lte.mcc = plmn.mcc;
            rec.u.lte.mnc = plmn.mnc;
            rec.u.lte.earfcn = CellValueOf(CellValue::LTE_EARFCN, f.Int());
            rec.u.lte.ci = CellValueOf(CellValue::LTE_CI, f.Hex());
            // The pci is hexadecimal in this answer but decimal in the +ECID answer, so the two
            // parsers cannot share this read.
            rec.u.lte.pci = CellValueOf(CellValue::LTE_PCI, f.Hex());
            rec.u.lte.tac = CellValueOf(CellValue::LTE_TAC, f.Hex());
            FillLteSignal(f, rec);
            // A line such as mcc 0, mnc "00" with ci, pci and tac all 0 describes no cell. A field
            // that failed to parse holds INT_MAX, so it does not pass for 0 here. Testing first
            // also avoids the ENDC query for an empty cell.
            if (plmn.zero && rec.u.lte.ci == 0 && rec.u.lte.pci == 0 && rec.u.lte.tac == 0) {
                return Serving::EMPTY_LTE;
            }
            rec.u.lte.endcAvailable = GetLteServingCellEndcInfo() ? 1 : 0;
            return Serving::FOUND;
        case Tech::NR: {
            StartRecord(rec, CELL_INFO_TYPE_NR, 1);
            rec.u.nr.mcc = plmn.mcc;
            rec.u.nr.mnc = plmn.mnc;
            rec.u.nr.nrarfcn = CellValueOf(CellValue::NR_ARFCN, f.Int());
            rec.u.nr.scs = f.Int().value_or(NR_SCS_DEFAULT);
            rec.u.nr.nci = f.Hex64().value_or(INT64_MAX);
            rec.u.nr.pci = CellValueOf(CellValue::NR_PCI, f.Hex());
            rec.u.nr.tac = CellValueOf(CellValue::PLAIN, f.Hex());
            FillNrCellSignalStrength(f, rec);
            // The same test as for LTE but with the result NONE, so neighbours are still reported
            // after an empty NR line.
            if (plmn.zero && rec.u.nr.nci == 0 && rec.u.nr.pci == 0 && rec.u.nr.tac == 0) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "cell list is null!");
                return Serving::NONE;
            }
            return Serving::FOUND;
        }
        case Tech::NONE:
            break;
    }
    return Serving::NONE;
}

// ^MONNC: <tech>,... a neighbour with the serving cell's mcc and mnc.
// False on a line that cannot be read; *filled tells whether it gave a record.
bool ParseNeighbourCell(char *line, const Plmn &plmn, CellInfoRecord &rec, bool &filled)
{
    // Set first so that each early return leaves a defined value for the caller's count.
    filled = false;
    Fields f(line);
    char *name = f.Ok() ? f.Str() : nullptr;
    if (name == nullptr) {
        return false;
    }
    Tech tech = TechOf(name);
    switch (tech) {
        case Tech::GSM:
            StartRecord(rec, CELL_INFO_TYPE_GSM, 0);
            rec.u.gsm.mcc = plmn.mcc;
            rec.u.gsm.mnc = plmn.mnc;
            FillGsmBody(f, rec);
            // FillGsmBody leaves this at the 0 from StartRecord, which would read as a real value.
            rec.u.gsm.timingAdvance = INT_MAX;
            break;
        case Tech::WCDMA:
        case Tech::TD_SCDMA:
            StartRecord(rec, CELL_INFO_TYPE_WCDMA, 0);
            rec.u.wcdma.mcc = plmn.mcc;
            rec.u.wcdma.mnc = plmn.mnc;
            FillWcdmaFrequency(f, tech, rec);
            rec.u.wcdma.signalStrength = CellValueOf(CellValue::LEVEL, f.Int());
            rec.u.wcdma.bitErrorRate = BER_UNKNOWN;
            // Lac and cid are not read from a WCDMA neighbour line, so they are marked unknown.
            rec.u.wcdma.lac = INT_MAX;
            rec.u.wcdma.cid = INT_MAX;
            break;
        case Tech::LTE:
            StartRecord(rec, CELL_INFO_TYPE_LTE, 0);
            rec.u.lte.mcc = plmn.mcc;
            rec.u.lte.mnc = plmn.mnc;
            rec.u.lte.earfcn = CellValueOf(CellValue::LTE_EARFCN, f.Int());
            rec.u.lte.pci = CellValueOf(CellValue::LTE_PCI, f.Hex());
            FillLteSignal(f, rec);
            rec.u.lte.ci = INT_MAX;
            rec.u.lte.tac = INT_MAX;
            break;
        case Tech::NR:
            StartRecord(rec, CELL_INFO_TYPE_NR, 0);
            FillCellIdentityAndScsForNeiNrCell(f, plmn.mcc, plmn.mnc, rec);
            FillNrCellSignalStrength(f, rec);
            break;
        case Tech::NONE:
            // An unknown technology is skipped, not treated as an error: the caller's loop goes on
            // without using up a slot. The counting pass leaves such lines out too, which keeps
            // both passes in step.
            return true;
    }
    filled = true;
    return true;
}

// The technology of a kept line, read from a copy so that the line stays whole.
bool ReadLineTech(const char *line, Tech &tech)
{
    // The copy is released on return. Callers count with this function first and parse the same
    // lines again later, so the first pass must not alter them. A failed strdup gives the same
    // result as an unreadable line.
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return false;
    }
    Fields f(copy.get());
    char *name = f.Ok() ? f.Str() : nullptr;
    if (name == nullptr) {
        return false;
    }
    tech = TechOf(name);
    return true;
}

// Without a SIM a failed cell query is reported as unavailable information; with one it is a
// generic failure.
int32_t FailureCodeBySim()
{
    return GetCurSimStatus() == SIM_STATUS_ABSENT ? VRIL_E_CELL_INFO_UNAVAILABLE : VRIL_E_GENERIC_FAILURE;
}

bool CellListEnabled()
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.rep_cell_list", value, "false");
    // Anything other than exactly "false" enables the list, so "0" would enable it too. An unset
    // property takes the default and disables it.
    return strcmp(value, "false") != 0;
}

} // namespace

extern "C" {

bool GetLteServingCellEndcInfo(void)
{
    LendcInfo info {};
    // A failed query counts as "not available", so the LTE record is still delivered, with
    // endcAvailable at 0.
    if (GetLendcInfo(&info) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetLendcInfo error");
        return false;
    }
    return info.endcPlmnAvail == 1;
}

// Appends the NR secondary cells to the caller's array. Both pointers are in and out: *cells must
// come from malloc or calloc, or be null, because it is freed here once the larger array is
// complete. On -1 the array and count are unchanged and still belong to the caller.
int32_t RequestGetScgCellInfoList(int32_t *count, CellInfoRecord **cells, int32_t mcc, int32_t mnc)
{
    if (count == nullptr || cells == nullptr || *count < 0) {
        return -1;
    }
    // Outside dual connectivity there is nothing to append. That is a success: the modem is not
    // asked and the list stays as it is.
    if (GetNsaState() != NSA_STATE_DUAL_CONNECTED) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "nsa state is not RIL_RADIO_NSA_STATE5, no need get ScgCellInfo");
        return 0;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^MONSSC", "^MONSSC:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^MONSSC failed: %d", __func__, GetOstrelModemId(), ret);
        return -1;
    }
    int32_t secCount = 0;
    // First pass: only NR lines are counted, and an unreadable line ends the count.
    for (AtLine *l = resp->intermediates; l != nullptr; l = l->next) {
        Tech tech = Tech::NONE;
        if (!ReadLineTech(l->line, tech)) {
            break;
        }
        secCount += tech == Tech::NR ? 1 : 0;
    }
    // In dual connectivity at least one NR line is expected. Returning -1 here also makes
    // RequestGetCellInfoList fail, although it already holds other cells.
    if (secCount < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetSecondaryCellInfoCount failed, invalid secCount");
        return -1;
    }
    std::vector<CellInfoRecord> secondary;
    // Second pass over the original lines. It stops once the counted number is reached, so lines
    // behind the point where counting ended are not parsed.
    for (AtLine *l = resp->intermediates; l != nullptr && static_cast<int32_t>(secondary.size()) < secCount;
         l = l->next) {
        Fields f(l->line);
        char *name = f.Ok() ? f.Str() : nullptr;
        if (name == nullptr) {
            return -1;
        }
        if (TechOf(name) != Tech::NR) {
            continue;
        }
        CellInfoRecord rec;
        StartRecord(rec, CELL_INFO_TYPE_NR, 0);
        FillCellIdentityAndScsForNeiNrCell(f, mcc, mnc, rec);
        FillNrCellSignalStrength(f, rec);
        // This field follows the sinr and is read only from secondary lines. In other NR records
        // extra keeps the 0 from StartRecord.
        rec.u.nr.extra = f.Int().value_or(INT_MAX);
        secondary.push_back(rec);
    }
    if (static_cast<int32_t>(secondary.size()) != secCount) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "cellinfo array size not match");
        return -1;
    }
    // With 3 cells present and 2 secondary ones, the total is 5 records, or 5 * 88 = 440 bytes.
    // The sum is made in size_t, and *count was checked not to be negative.
    size_t total = static_cast<size_t>(*count) + secondary.size();
    if (IsMallocSizeExceed(total * sizeof(CellInfoRecord))) {
        return -1;
    }
    MallocPtr<CellInfoRecord> merged(static_cast<CellInfoRecord *>(calloc(total, sizeof(CellInfoRecord))));
    if (merged == nullptr) {
        return -1;
    }
    // An empty or null list has nothing to copy; the new array then starts with the secondary
    // cells.
    if (*count > 0 && *cells != nullptr) {
        memcpy(merged.get(), *cells, static_cast<size_t>(*count) * sizeof(CellInfoRecord));
    }
    memcpy(merged.get() + *count, secondary.data(), secondary.size() * sizeof(CellInfoRecord));
    // Only a complete copy replaces the caller's array.
    free(*cells);
    *cells = merged.release();
    *count = static_cast<int32_t>(total);
    return 0;
}

// Joins three queries in a fixed order: the serving cell, the neighbours, then the NR secondary
// cells. The serving cell comes first because its mcc and mnc are put into all later records. Each
// path completes the token exactly once.
void RequestGetCellInfoList(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (!CellListEnabled()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "prop rep cell list not enabled");
        CompleteRequest(token, VRIL_E_CELL_INFO_UNAVAILABLE, nullptr, 0);
        return;
    }
    CellInfoRecord serving {};
    Plmn plmn;
    bool hasServing = false;
    {
        // The inner block ends the life of this response and its guard before the neighbour query
        // is sent.
        AtResponse *resp = nullptr;
        int32_t ret = SendSingleLineAtCommand("AT^MONSC", "^MONSC:", &resp);
        AtResponsePtr guard(resp);
        Serving found = Serving::NONE;
        if (ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr) {
            found = ParseServingCell(resp->intermediates->line, serving, plmn);
        }
        if (found == Serving::EMPTY_LTE) {
            CompleteRequest(token, VRIL_E_CELL_INFO_UNAVAILABLE, nullptr, 0);
            return;
        }
        hasServing = found == Serving::FOUND;
        if (!hasServing) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d serving cell Failed", __func__, modemId);
            // Parsing may have left values behind: an empty NR line leaves mcc 0. The reset to
            // INT_MAX makes neighbours show an unknown operator instead of operator 0.
            plmn = Plmn {};
        }
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^MONNC", "^MONNC:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^MONNC failed: %d", __func__, modemId, ret);
        CompleteRequest(token, FailureCodeBySim(), nullptr, 0);
        return;
    }
    // First pass: the serving cell, if found, plus each line of a known technology. For a serving
    // cell and lines LTE, unknown, NR the total is 3.
    int32_t total = hasServing ? 1 : 0;
    for (AtLine *l = resp->intermediates; l != nullptr; l = l->next) {
        Tech tech = Tech::NONE;
        if (!ReadLineTech(l->line, tech)) {
            break;
        }
        total += tech != Tech::NONE ? 1 : 0;
    }
    // Zero records are a failure, not an empty success. The size limit is tested before anything
    // is allocated.
    if (total < 1 || IsMallocSizeExceed(static_cast<size_t>(total) * sizeof(CellInfoRecord))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invalid count number!");
        CompleteRequest(token, FailureCodeBySim(), nullptr, 0);
        return;
    }
    MallocPtr<CellInfoRecord> cells(static_cast<CellInfoRecord *>(calloc(total, sizeof(CellInfoRecord))));
    if (cells == nullptr) {
        CompleteRequest(token, FailureCodeBySim(), nullptr, 0);
        return;
    }
    int32_t filled = 0;
    if (hasServing) {
        // The serving cell goes into the first slot, ahead of the neighbours.
        cells.get()[filled++] = serving;
    }
    // The bound on filled is tested before the slot is handed out, as the array has exactly total
    // records. An unknown line leaves filled unchanged, so the next line uses the same slot.
    for (AtLine *l = resp->intermediates; l != nullptr && filled < total; l = l->next) {
        bool gave = false;
        if (!ParseNeighbourCell(l->line, plmn, cells.get()[filled], gave)) {
            break;
        }
        filled += gave ? 1 : 0;
    }
    // Fewer records than counted would leave zeroed ones at the end, so the whole request fails
    // instead of sending them.
    if (filled < total) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "no cell found");
        CompleteRequest(token, FailureCodeBySim(), nullptr, 0);
        return;
    }
    // Ownership leaves the smart pointer because the next call may free this array and put a
    // larger one in its place. From here on, both the failure and the success path must free
    // whatever array points to.
    CellInfoRecord *array = cells.release();
    if (RequestGetScgCellInfoList(&total, &array, plmn.mcc, plmn.mnc) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RequestGetScgCellInfoList fail");
        free(array);
        CompleteRequest(token, FailureCodeBySim(), nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, array, static_cast<size_t>(total) * sizeof(CellInfoRecord));
    free(array);
}

// +ECID=0,LTE:,<mcc>,<mnc>,<tac>,<cid>,<count>[,<pci>,<earfcn>,<rsrp>,<rsrq>,<ta>]...
void RequestGetCellInfoListOtdoa(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    // A disabled list is answered as "not supported" here, whereas RequestGetCellInfoList reports
    // unavailable information.
    if (!CellListEnabled()) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+ECID=0", "+ECID=0", &resp);
    AtResponsePtr guard(resp);
    auto fail = [token]() {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RequestGetCellInfoListOtdoa: store at cmd failed");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    };
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        fail();
        return;
    }
    // Read from the very start, because the ':' of this answer stands behind the technology name.
    // Starting behind it would skip the "LTE:" that is checked below.
    Fields f(resp->intermediates->line, true);
    char *head = f.Str();
    char *tech = head != nullptr ? f.Str() : nullptr;
    if (tech == nullptr || strcmp(tech, "LTE:") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RequestGetCellInfoListOtdoa: Unkonwn Radio Access Technology");
        fail();
        return;
    }
    Plmn plmn = ReadPlmn(f);
    // The tac and cid appear once, before the cell groups, and are kept for the first record only.
    std::optional<int32_t> tac = f.Int();
    std::optional<int32_t> cid = f.Int();
    std::optional<int32_t> count = f.Int();
    // The test for less than 1 comes before the cast to size_t, where a negative count would
    // become huge. It also guarantees that cells[0] exists further down.
    if (!count.has_value() || *count < 1 ||
        IsMallocSizeExceed(static_cast<size_t>(*count) * sizeof(CellInfoRecord))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "exceed maximum error");
        fail();
        return;
    }
    std::vector<CellInfoRecord> cells(static_cast<size_t>(*count));
    // The first group is the registered cell, the others are neighbours. A field that cannot be
    // read gets its missing value and does not end the loop.
    for (size_t i = 0; i < cells.size(); ++i) {
        CellInfoRecord &rec = cells[i];
        StartRecord(rec, CELL_INFO_TYPE_LTE, i == 0 ? 1 : 0);
        rec.u.lte.mcc = plmn.mcc;
        rec.u.lte.mnc = plmn.mnc;
        rec.u.lte.pci = CellValueOf(CellValue::LTE_PCI, f.Int());
        rec.u.lte.earfcn = CellValueOf(CellValue::LTE_EARFCN, f.Int());
        FillLteSignal(f, rec);
        // Must follow FillLteSignal, which sets the timing advance to INT_MAX.
        rec.u.lte.timingAdvance = f.Int().value_or(INT_MAX);
        rec.u.lte.ci = i == 0 ? CellValueOf(CellValue::LTE_CI, cid) : INT_MAX;
        rec.u.lte.tac = i == 0 ? CellValueOf(CellValue::LTE_TAC, tac) : INT_MAX;
    }
    const CellInfoRecord &first = cells[0];
    // The same all-zero test as for the serving LTE cell, applied to the registered record; here
    // it rejects the whole answer.
    if (plmn.zero && first.u.lte.ci == 0 && first.u.lte.pci == 0 && first.u.lte.tac == 0) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, cells.data(), cells.size() * sizeof(CellInfoRecord));
}

// ^CELLINFO: <x>,<x>,<x>,<x>,<lac>,<cell id>,<rssi>
void RequestGetNeighboringCellIDs(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
        CompleteRequest(token, VRIL_E_SIM_ABSENT, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^CELLINFO=1", "^CELLINFO:", &resp);
    AtResponsePtr guard(resp);
    // An answer without any lines passes this check and fails later, when no entries have been
    // collected.
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // Holds the text of an id until the answer is sent, because the records only refer to it.
    struct Entry {
        char cid[16];
        int32_t rssi;
    };
    std::vector<Entry> entries;
    for (AtLine *l = resp->intermediates; l != nullptr; l = l->next) {
        Fields f(l->line);
        bool ok = f.Ok();
        // The four leading fields must parse as integers, but their values are not used; they only
        // bring the cursor to the lac.
        for (int i = 0; i < 4 && ok; ++i) {
            ok = f.Int().has_value();
        }
        std::optional<int32_t> lac = ok ? f.Int() : std::nullopt;
        // One malformed line fails the whole request, including entries already collected.
        if (!lac.has_value()) {
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        // Lines with this lac are left out of the answer, and their remaining fields are not even
        // required to parse.
        if (*lac == 65535) {
            continue;
        }
        std::optional<int32_t> cell = f.Int();
        std::optional<int32_t> rssi = cell.has_value() ? f.Int() : std::nullopt;
        if (!rssi.has_value()) {
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        Entry e {};
        // The lac fills the upper 16 bits and the cell id the lower ones: lac 1 and cell 2 give
        // 65538, written as "10002". Shifting unsigned values keeps a large lac away from the sign
        // bit. At most 8 digits and the terminator go into the 16 bytes.
        uint32_t id = (static_cast<uint32_t>(*lac) << 16) | static_cast<uint32_t>(*cell);
        (void)snprintf(e.cid, sizeof(e.cid), "%x", id);
        e.rssi = *rssi;
        entries.push_back(e);
    }
    if (entries.empty()) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // Addresses are taken only now that entries is complete, since a later push_back could move
    // its elements. The records vector gets its full size at once for the same reason.
    std::vector<NeighboringCellRecord> records(entries.size());
    std::vector<NeighboringCellRecord *> pointers(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        records[i].cid = entries[i].cid;
        records[i].rssi = entries[i].rssi;
        pointers[i] = &records[i];
    }
    // The answer is an array of pointers, so its size counts pointers, not records.
    CompleteRequest(token, VRIL_E_SUCCESS, pointers.data(), pointers.size() * sizeof(NeighboringCellRecord *));
}

// ^NRSSBID: <arfcn>,<cid hex>,<pci>,<rsrp>,<sinr>,<ta>,8 x {<ssbId>,<rsrp>},<nbCellCount>
//           [,nbCellCount x {<pci>,<arfcn>,<rsrp>,<sinr>,4 x {<ssbId>,<rsrp>}}]
void RequestGetZvNrSsbInfoList(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    if (!IsCurrentModemSupportNr()) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^NRSSBID?", "^NRSSBID:", &resp);
    AtResponsePtr guard(resp);
    // A null field name means the query itself failed, so the parse messages are left out.
    auto fail = [token](const char *field) {
        if (field != nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "at_tok_nextint(&%s) failed", field);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "parsing NRSSBID error, invalid NRSSBID info");
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "must never return an error when radio is on");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    };
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        fail(nullptr);
        return;
    }
    NrSsbInfoList list;
    // Bytes of 0xFF make each 32-bit integer -1, so whatever the answer does not fill reads as -1
    // and not as a real 0.
    memset(&list, 0xFF, sizeof(list));
    Fields f(resp->intermediates->line);
    // Writes the target only on success, so a failed read leaves the -1 in place.
    auto read = [&f](int32_t &out) {
        std::optional<int32_t> v = f.Int();
        if (v.has_value()) {
            out = *v;
        }
        return v.has_value();
    };
    if (!f.Ok() || !read(list.arfcn)) {
        fail("arfcn");
        return;
    }
    std::optional<int64_t> cid = f.Hex64();
    if (!cid.has_value()) {
        fail("cid");
        return;
    }
    list.cid = *cid;
    // The || chain reads strictly in line order and stops at the first failure. The log names
    // "pci" whichever of these four fields failed.
    if (!read(list.pci) || !read(list.rsrp) || !read(list.sinr) || !read(list.timingAdvance)) {
        fail("pci");
        return;
    }
    for (NrSsbBeam &beam : list.beams) {
        if (!read(beam.ssbId) || !read(beam.rsrp)) {
            fail("ssbId");
            return;
        }
    }
    // The neighbour part is optional. When the line ends here the request succeeds, and
    // nbCellCount stays at -1, which differs from an announced 0.
    if (!f.HasMore()) {
        CompleteRequest(token, VRIL_E_SUCCESS, &list, sizeof(list));
        return;
    }
    int32_t announced = 0;
    if (!read(announced)) {
        fail("nbCellCount");
        return;
    }
    list.nbCellCount = announced;
    if (announced >= 1) {
        // The list has room for four neighbours; further ones are dropped.
        int32_t kept = announced > NR_SSB_NEIGHBOUR_CELLS ? NR_SSB_NEIGHBOUR_CELLS : announced;
        // The count must match the groups stored below, not the number announced: with 6
        // announced, 4 are stored and the last 2 groups are not read.
        list.nbCellCount = kept;
        for (int32_t i = 0; i < kept; ++i) {
            NrSsbNeighbour &nb = list.neighbours[i];
            // A group cut short fails the whole request, even when the serving beams were read
            // completely.
            if (!read(nb.pci) || !read(nb.arfcn) || !read(nb.rsrp) || !read(nb.sinr)) {
                fail("nbPci");
                return;
            }
            for (NrSsbBeam &beam : nb.beams) {
                if (!read(beam.ssbId) || !read(beam.rsrp)) {
                    fail("nbSsbId");
                    return;
                }
            }
        }
    }
    // The full structure is sent whatever the count; neighbour slots beyond it still hold -1.
    CompleteRequest(token, VRIL_E_SUCCESS, &list, sizeof(list));
}

// ^CROWDSRCINFO: <crowdType>,<unsolLength>,"<crowdData hex>"
void UnsolicitedCrowdSrcCellInfo(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    // Fields needs text it may write to, while the line is const. The copy must live as long as
    // crowdData, which is read from it.
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    auto fail = [modemId](const char *why) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", why);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", "UnsolicitedCrowdSrcCellInfo", modemId);
    };
    if (copy == nullptr) {
        fail("line is NULL");
        return;
    }
    Fields f(copy.get());
    // Each read depends on the one before, so a single null check on crowdData below covers all
    // three fields and makes reading *unsolLength valid.
    std::optional<int32_t> crowdType = f.Ok() ? f.Int() : std::nullopt;
    std::optional<int32_t> unsolLength = crowdType.has_value() ? f.Int() : std::nullopt;
    char *crowdData = unsolLength.has_value() ? f.Str() : nullptr;
    // Two hex digits make one byte, so a length of 3 needs exactly 6 characters. Doubling in 64
    // bits cannot overflow for a large announced length.
    if (crowdData == nullptr || *unsolLength < 0 ||
        static_cast<int64_t>(strlen(crowdData)) != 2 * static_cast<int64_t>(*unsolLength)) {
        fail("crowdData is invalid");
        return;
    }
    size_t n = strlen(crowdData) / 2;
    // The 5 extra bytes are two for the type, two for the length and one for the crowd type.
    size_t total = n + 5;
    if (IsMallocSizeExceed(total)) {
        fail("calloc memory failed");
        return;
    }
    MallocPtr<uint8_t> record(static_cast<uint8_t *>(calloc(total, 1)));
    if (record == nullptr) {
        fail("calloc memory failed");
        return;
    }
    uint8_t *p = record.get();
    // The length covers the crowd type and the data but not the 4 header bytes. For 3 data bytes
    // the total is 8 and the length is 4.
    uint16_t length = static_cast<uint16_t>(n + 1);
    // Type and length are stored low byte first, independent of the processor's byte order: 3001
    // is 0x0BB9 and becomes B9 0B.
    p[0] = static_cast<uint8_t>(BOOSTER_TLV_CROWD_SRC_CELL_INFO & 0xFF);
    p[1] = static_cast<uint8_t>(BOOSTER_TLV_CROWD_SRC_CELL_INFO >> 8);
    p[2] = static_cast<uint8_t>(length & 0xFF);
    p[3] = static_cast<uint8_t>(length >> 8);
    p[4] = static_cast<uint8_t>(*crowdType);
    // The decoded data goes right behind the crowd type. 2 * n digits give n bytes, which is
    // exactly the room left after the first 5.
    if (AsciiToHex(crowdData, static_cast<int32_t>(2 * n), p + 5) != 0) {
        fail("ascii_to_hex failed");
        return;
    }
    // The size passed is the whole record with its header, unlike the length stored inside it. The
    // buffer is still owned here and is released on return.
    UnsolicitedDealCommBooster(MODULE_ID_RIL, static_cast<int16_t>(total), p);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

} // extern "C"
