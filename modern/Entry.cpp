#include "modern/Entry.h"

#include "ZEQUnicodeString.h"

namespace zeqimm {

std::string Entry::Label() const { return ZEQUnicodeString(displayName).ConvertToChar().Std(); }

}  // namespace zeqimm
