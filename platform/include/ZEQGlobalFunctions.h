// Entry point to the platform's type dictionary.
#ifndef ZEQ_GLOBAL_FUNCTIONS_H
#define ZEQ_GLOBAL_FUNCTIONS_H

#include "ZEQITypeDictionary.h"

class ZEQPLATFORM_API ZEQGlobalFunctions {
 public:
  // The dictionary, or a null handle when there is none.
  static ZEQITypeDictionary_var GetTypeDictionary();
};

#endif
