// Export macro of the library: the library is built with hidden visibility and
// exports only what carries ZEQIMM_API.
#ifndef ZEQ_IMM_EXPORT_H
#define ZEQ_IMM_EXPORT_H

#define ZEQIMM_API __attribute__((visibility("default")))

#endif
