// What the text data pushes share: reading a data file as the text of a
// quoted command field, and cutting it into pieces.
#ifndef OSTREL_CLOUD_TEXT_H
#define OSTREL_CLOUD_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

constexpr size_t PIECE_LEN = 500;
constexpr size_t MAX_PIECES = 3;

// The text of root/kind/key/key_index; false when it cannot be read, is
// empty, or what would be sent of it is not plain quoted text.
bool ReadPushText(const char *key, const char *kind, int32_t index, std::string &text);
// (length + 499) / 500: not capped at three.
int32_t PieceCount(size_t length);
// The first 1500 characters as pieces of 500 joined by quote, comma, quote.
std::string JoinPieces(const std::string &text);

// Log texts of one kind of MCC line.
struct MccLineTexts {
    const char *startError;
    const char *versionError;
    const char *firstMccError;
};
// The valid MCC tokens (exactly three digits) of a line behind its version
// token, at most 17 tokens; false when the line has no version or no first MCC.
bool ReadMccLine(const char *func, char *line, const MccLineTexts &texts, std::vector<std::string> &mccs);

#endif
