/*
 * Walks a catalog text line by line and collects the key that opens each line that is neither
 * blank nor a comment, with its 1-based line number; Scan only loads the file and hands its bytes
 * to ScanText.
 */
#include "reading/CatalogKeyScanner.h"

#include <fstream>
#include <sstream>

namespace zeqimm {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The key at the start of a non-comment line: quoted (escapes resolved) or
// bare.
std::string KeyOf(const std::string& iLine, std::size_t iPos) {
  std::string key;
  if (iLine[iPos] != '"') {
    while (iPos < iLine.size() && !IsBlank(iLine[iPos]) && iLine[iPos] != '=' &&
           iLine[iPos] != '"' && iLine[iPos] != ';' && iLine[iPos] != '#') {
      key += iLine[iPos++];
    }
    return key;
  }
  ++iPos;
  while (iPos < iLine.size() && iLine[iPos] != '"') {
    char c = iLine[iPos++];
    // A backslash takes the next character with it, so an escaped quote joins the key instead of
    // ending it; a backslash that ends the line is kept as it is.
    if (c == '\\' && iPos < iLine.size()) {
      char escaped = iLine[iPos++];
      key += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    } else {
      key += c;
    }
  }
  return key;
}

}  // namespace

std::vector<CatalogKey> CatalogKeyScanner::ScanText(const std::string& iText) {
  std::vector<CatalogKey> keys;
  std::string text = iText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? iText.substr(3) : iText;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before the skips below, so that blank and comment lines keep the number in step with
    // the file.
    ++number;
    // Scan opens the file in binary mode, so a CRLF line still carries its '\r' here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos == line.size() || line[pos] == '#' || line.compare(pos, 2, "//") == 0) continue;
    keys.push_back({KeyOf(line, pos), number});
  }
  return keys;
}

bool CatalogKeyScanner::Scan(const std::string& iPath, std::vector<CatalogKey>& oKeys) {
  std::ifstream file(iPath, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  oKeys = ScanText(text.str());
  return true;
}

}  // namespace zeqimm
