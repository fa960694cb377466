// Lists what a search screen gets for a repository model: each environment
// and the types it offers for query. Usage: consumer MODEL.json
#include <cstdio>
#include <new>
#include <string>

#include "ZEQImmMetadataEnv.h"
#include "ZEQStandIn.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer MODEL.json\n");
    return 2;
  }
  std::string error;
  if (!ZEQStandIn::InstallFile(argv[1], error)) {
    std::fprintf(stderr, "consumer: %s\n", error.c_str());
    return 2;
  }

  ZEQImmMetadataEnv* env = new (std::nothrow) ZEQImmMetadataEnv(ZEQString("BROWSE"));
  if (env == nullptr) return 2;
  // An empty list of default core types switches the visibility check on.
  ZEQRawCollint noDefaults;
  env->SetDefaultCoreTypesForCusto(&noDefaults);

  int count = env->GetEnvironmentsCount();
  for (int e = 1; e <= count; ++e) {
    ZEQString* name = nullptr;
    if (FAILED(env->SetEnvironment(e)) || FAILED(env->GetEnvironment(name))) continue;
    std::printf("%s\n", name->ConvertToChar());
    ZEQListValZEQString* types = nullptr;
    if (env->GetTypes(types) < 1) continue;
    for (const ZEQString& type : *types) std::printf("  %s\n", type.ConvertToChar());
  }
  env->Release();
  return count > 0 ? 0 : 1;
}
