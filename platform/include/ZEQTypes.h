// Return codes and identifiers shared by the platform and its libraries.
//
// HRESULT is a 32-bit signed integer whatever the width of `long`, so that
// every failure code is negative and SUCCEEDED/FAILED are sign tests.
#ifndef ZEQ_TYPES_H
#define ZEQ_TYPES_H

#include <cstdint>
#include <cstring>

#include "ZEQPlatformExport.h"

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr bool SUCCEEDED(HRESULT iHr) { return iHr >= 0; }
constexpr bool FAILED(HRESULT iHr) { return iHr < 0; }

// Class and interface identifier.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend bool operator==(const GUID& iA, const GUID& iB) {
    return std::memcmp(&iA, &iB, sizeof(GUID)) == 0;
  }
};

using IID = GUID;
using CLSID = GUID;

#endif
