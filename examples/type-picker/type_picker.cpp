// type_picker MODEL.json [ENVIRONMENT]: what a type picker offers, for the
// repository of a model file: the environments, then the types of one.
#include <cstdio>
#include <string>

#include "TypePicker.h"
#include "ZEQStandIn.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: type_picker MODEL.json [ENVIRONMENT]\n");
    return 2;
  }
  std::string error;
  if (!ZEQStandIn::InstallFile(argv[1], error)) {
    std::fprintf(stderr, "type_picker: %s\n", error.c_str());
    return 2;
  }
  TypePicker picker;
  if (argc == 2) {
    for (const std::string& environment : picker.Environments()) {
      std::printf("%s\n", environment.c_str());
    }
    return 0;
  }
  std::vector<TypeChoice> choices;
  HRESULT hr = picker.Types(argv[2], choices);
  if (FAILED(hr)) {
    std::fprintf(stderr, "type_picker: no environment \"%s\" (0x%08X)\n", argv[2],
                 static_cast<unsigned>(hr));
    return 1;
  }
  for (const TypeChoice& choice : choices) {
    std::printf("%s\t%s\n", choice.name.c_str(), choice.label.c_str());
  }
  return 0;
}
