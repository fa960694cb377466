// Export macro of the platform stand-in library. Everything the stand-in
// declares with it is visible to the libraries and programs that load it.
#ifndef ZEQ_PLATFORM_EXPORT_H
#define ZEQ_PLATFORM_EXPORT_H

#define ZEQPLATFORM_API __attribute__((visibility("default")))

#endif
