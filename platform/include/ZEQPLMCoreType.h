// The six core types of the platform: their enumerator and identifiers.
#ifndef ZEQ_PLM_CORE_TYPE_H
#define ZEQ_PLM_CORE_TYPE_H

// Gives each core type a number, the form GetCoreType of ZEQPLMType hands out, and a text
// identifier; no code here links the two sets, so they must be kept in step by hand.
enum ZEQPLMCoreType {
  ZEQPLMCoreType_Reference = 0,
  ZEQPLMCoreType_Instance = 1,
  ZEQPLMCoreType_RepReference = 2,
  ZEQPLMCoreType_RepInstance = 3,
  ZEQPLMCoreType_Connection = 4,
  ZEQPLMCoreType_Port = 5,
};

inline constexpr const char* ZEQPLMTypeId_PLMCoreReference = "PLMCoreReference";
inline constexpr const char* ZEQPLMTypeId_PLMCoreInstance = "PLMCoreInstance";
inline constexpr const char* ZEQPLMTypeId_PLMCoreRepReference = "PLMCoreRepReference";
inline constexpr const char* ZEQPLMTypeId_PLMCoreRepInstance = "PLMCoreRepInstance";
// Unlike the four above, these last two identifiers have no "Core" after "PLM", so an identifier
// cannot be built from its enumerator's name by one rule.
inline constexpr const char* ZEQPLMTypeId_PLMConnection = "PLMConnection";
inline constexpr const char* ZEQPLMTypeId_PLMPort = "PLMPort";

#endif
