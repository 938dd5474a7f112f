/*
 * The check of outside text before it is placed into an AT command line.
 * Each kind is a row: the character classes it allows and its length bounds.
 */
#include "at_validator.h"

#include <algorithm>
#include <array>

namespace {

enum CharClass : uint16_t {
    CC_DIGIT = 1 << 0,     // 0-9
    CC_HEX_ALPHA = 1 << 1, // A-F a-f
    CC_ALPHA = 1 << 2,     // A-Z a-z
    CC_DIAL = 1 << 3,      // * # + A B C D P p W w ,
    CC_COMMA = 1 << 4,
    CC_HYPHEN = 1 << 5,
    CC_DOT = 1 << 6,
    CC_QUOTABLE = 1 << 7,  // anything but a control character and '"'
    CC_DTMF = 1 << 8,      // * # A B C D
    CC_UPPER = 1 << 9,     // A-Z
    CC_ECC = 1 << 10,      // * #
    CC_BINARY_DIGIT = 1 << 11, // 0 1
    CC_UNQUOTED = 1 << 12,     // printable ASCII but '"', ',' and ';'
    CC_UNQUOTED_TEXT = 1 << 13, // anything but a control character, ';' and '"'
    CC_PARAM_LIST = 1 << 14,    // anything but a control character and ';'
};

constexpr std::array<uint16_t, 256> MakeClassTable()
{
    std::array<uint16_t, 256> t {};
    for (int c = 0; c < 256; ++c) {
        uint16_t m = 0;
        if (c >= '0' && c <= '9') {
            m |= CC_DIGIT;
        }
        if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
            m |= CC_HEX_ALPHA;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            m |= CC_ALPHA;
        }
        if (c >= 'A' && c <= 'Z') {
            m |= CC_UPPER;
        }
        if (c == '*' || c == '#') {
            m |= CC_ECC;
        }
        if (c == '0' || c == '1') {
            m |= CC_BINARY_DIGIT;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != ',' && c != ';') {
            m |= CC_UNQUOTED;
        }
        if (c >= 0x20 && c != 0x7F && c != '"' && c != ';') {
            m |= CC_UNQUOTED_TEXT;
        }
        if (c >= 0x20 && c != 0x7F && c != ';') {
            m |= CC_PARAM_LIST;
        }
        for (char d : std::string_view("*#+ABCDPpWw,")) {
            if (c == static_cast<unsigned char>(d)) {
                m |= CC_DIAL;
            }
        }
        for (char d : std::string_view("*#ABCD")) {
            if (c == static_cast<unsigned char>(d)) {
                m |= CC_DTMF;
            }
        }
        if (c == ',') {
            m |= CC_COMMA;
        }
        if (c == '-') {
            m |= CC_HYPHEN;
        }
        if (c == '.') {
            m |= CC_DOT;
        }
        if (c >= 0x20 && c != 0x7F && c != '"') {
            m |= CC_QUOTABLE;
        }
        t[static_cast<size_t>(c)] = m;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kCharClass = MakeClassTable();

struct FieldRule {
    AtField kind;
    uint16_t allowed;  // a character passes when it has one of these classes
    size_t minLen;
    size_t maxLen;     // 0: only the caller's limit
    bool labels;       // '.' separates non-empty labels
    bool signedItems;  // ',' separates integers, each an optional '-' and digits
    bool pairedQuotes = false; // every opened '"' is closed again
};

constexpr FieldRule kFieldRules[] = {
    { AtField::QUOTED,       CC_QUOTABLE,                       0, 0, false, false },
    { AtField::DIGITS,       CC_DIGIT,                          1, 0, false, false },
    { AtField::HEX,          CC_DIGIT | CC_HEX_ALPHA,           1, 0, false, false },
    { AtField::DIAL,         CC_DIGIT | CC_DIAL,                1, 0, false, false },
    { AtField::NUMERIC_LIST, CC_DIGIT | CC_COMMA,               1, 0, false, false },
    { AtField::PLMN,         CC_DIGIT,                          5, 6, false, false },
    { AtField::APN,          CC_ALPHA | CC_DIGIT | CC_HYPHEN | CC_DOT, 1, 0, true, false },
    { AtField::DTMF,         CC_DIGIT | CC_DTMF,                1, 0, false, false },
    { AtField::SIGNED_LIST,  CC_DIGIT | CC_COMMA | CC_HYPHEN,   1, 0, false, true },
    { AtField::FACILITY,     CC_DIGIT | CC_UPPER,               2, 2, false, false },
    { AtField::ECC_NUMBER,   CC_DIGIT | CC_ECC,                 1, 0, false, false },
    { AtField::LOCK_MODE,    CC_BINARY_DIGIT,                   1, 1, false, false },
    { AtField::UNQUOTED,     CC_UNQUOTED,                       1, 0, false, false },
    { AtField::UNQUOTED_TEXT, CC_UNQUOTED_TEXT,                 1, 0, false, false },
    { AtField::PARAM_LIST,   CC_PARAM_LIST,                     1, 0, false, false, true },
};

// Every ','-separated item is '-' at most once, at its front, and then at least one digit.
bool HasSignedItems(std::string_view value)
{
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        size_t count = end == std::string_view::npos ? std::string_view::npos : end - start;
        std::string_view item = value.substr(start, count);
        if (!item.empty() && item.front() == '-') {
            item.remove_prefix(1);
        }
        if (item.empty() || item.find('-') != std::string_view::npos) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

const FieldRule *FindRule(AtField kind)
{
    for (const auto &rule : kFieldRules) {
        if (rule.kind == kind) {
            return &rule;
        }
    }
    return nullptr;
}

} // namespace

bool IsValidAtField(std::string_view value, AtField kind, size_t maxLen)
{
    const FieldRule *rule = FindRule(kind);
    if (rule == nullptr) {
        return false;
    }
    size_t limit = (maxLen == 0 || maxLen > AT_FIELD_LINE_LIMIT) ? AT_FIELD_LINE_LIMIT : maxLen;
    if (rule->maxLen != 0 && rule->maxLen < limit) {
        limit = rule->maxLen;
    }
    if (value.size() < rule->minLen || value.size() > limit) {
        return false;
    }
    for (char c : value) {
        if ((kCharClass[static_cast<unsigned char>(c)] & rule->allowed) == 0) {
            return false;
        }
    }
    // Labels: no leading or trailing '.', no two in a row.
    if (rule->labels && (value.front() == '.' || value.back() == '.' ||
        value.find("..") != std::string_view::npos)) {
        return false;
    }
    if (rule->signedItems && !HasSignedItems(value)) {
        return false;
    }
    // An unclosed quote would swallow the rest of the command line.
    if (rule->pairedQuotes && std::count(value.begin(), value.end(), '"') % 2 != 0) {
        return false;
    }
    return true;
}

bool IsValidAtField(const char *value, AtField kind, size_t maxLen)
{
    return value != nullptr && IsValidAtField(std::string_view(value), kind, maxLen);
}

bool IsValidAtField(std::string_view value, AtField kind, size_t minLen, size_t maxLen)
{
    return value.size() >= minLen && IsValidAtField(value, kind, maxLen);
}

bool IsValidAtField(const char *value, AtField kind, size_t minLen, size_t maxLen)
{
    return value != nullptr && IsValidAtField(std::string_view(value), kind, minLen, maxLen);
}
