/*
 * Finds header fields by name, whatever their letter case, by walking the fields in the order they
 * are held.
 */
#include "serve/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace zeqimm {

namespace {

bool SameText(const std::string& iLeft, const std::string& iRight) {
  return iLeft.size() == iRight.size() &&
         std::equal(iLeft.begin(), iLeft.end(), iRight.begin(), [](char iA, char iB) {
           return std::tolower(static_cast<unsigned char>(iA)) ==
                  std::tolower(static_cast<unsigned char>(iB));
         });
}

}  // namespace

int HttpRequest::Count(const std::string& iName) const {
  return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& iField) {
    return SameText(iField.first, iName);
  }));
}

std::string HttpRequest::Header(const std::string& iName) const {
  for (const auto& [name, value] : headers) {
    if (SameText(name, iName)) return value;
  }
  // An absent field and one sent empty look the same here; Count tells them apart.
  return "";
}

}  // namespace zeqimm
