#pragma once
// The text rules every part of the program shares. Texts are Windows-1250 bytes.
#include <string>
#include <string_view>

namespace voq {

// Blank, TAB, CR or LF.
bool IsWhiteByte(char c);

// A text is empty when it holds nothing but blanks, TABs, CRs and LFs.
bool IsEmptyText(std::string_view text);

// Removes blanks, TABs, CRs and LFs at the front.
std::string_view TrimLeft(std::string_view text);
// Removes blanks (only blanks) at the end.
std::string_view TrimRight(std::string_view text);
// Both of the above: the program's one trimming rule.
std::string Trim(std::string_view text);

// The number at the start of a text: leading white bytes skipped, an optional sign, digits
// with at most one decimal point; 0 when the text does not begin with a number.
double ReadNumber(std::string_view text);

// Windows-1250 case mapping (national letters included).
char UpperByte(char c);
char LowerByte(char c);
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Whether the text ends with `tail`, compared without regard to case.
bool EndsWithNoCase(std::string_view text, std::string_view tail);

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The text without any blank.
std::string RemoveBlanks(std::string_view text);

}  // namespace voq
