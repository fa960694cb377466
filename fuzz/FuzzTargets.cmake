# The fuzz targets' sources and libraries, shared by the libFuzzer build
# (fuzz/CMakeLists.txt) and the replay tests of the normal build
# (fuzz/replay/CMakeLists.txt).
#
# zeq_fuzz_target(<target> <name> [<extra sources>...]): adds to the
# executable <target> the sources and libraries of fuzz target <name>
# (catalog, model or script).
set(ZEQ_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(ZEQ_FUZZ_NAMES catalog model)
if(TARGET zeqimm_toolkit)
  list(APPEND ZEQ_FUZZ_NAMES script)
  # Imported targets are seen only where they were found.
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(Threads REQUIRED)
endif()

function(zeq_fuzz_target tgt name)
  target_sources(${tgt} PRIVATE "${ZEQ_FUZZ_DIR}/FuzzScratchDirectory.cpp")
  target_include_directories(${tgt} PRIVATE "${ZEQ_FUZZ_DIR}")
  if(name STREQUAL "catalog")
    target_sources(${tgt} PRIVATE "${ZEQ_FUZZ_DIR}/CatalogFuzzer.cpp")
    target_link_libraries(${tgt} PRIVATE zeqplatform)
  elseif(name STREQUAL "model")
    target_sources(${tgt} PRIVATE "${ZEQ_FUZZ_DIR}/ModelFuzzer.cpp")
    target_link_libraries(${tgt} PRIVATE zeqplatform)
  elseif(name STREQUAL "script")
    # The tool's own sources, compiled again so that the fuzzer's
    # instrumentation reaches them.
    get_target_property(_tool_sources zeqimm_toolkit SOURCES)
    get_target_property(_tool_includes zeqimm_toolkit INCLUDE_DIRECTORIES)
    get_target_property(_tool_definitions zeqimm_toolkit COMPILE_DEFINITIONS)
    get_target_property(_tool_libraries zeqimm_toolkit LINK_LIBRARIES)
    target_sources(${tgt} PRIVATE "${ZEQ_FUZZ_DIR}/ScriptFuzzer.cpp" ${_tool_sources})
    target_include_directories(${tgt} PRIVATE "${PROJECT_SOURCE_DIR}/tools/zeqimm" ${_tool_includes})
    target_compile_definitions(${tgt} PRIVATE ${_tool_definitions}
      "ZEQ_FUZZ_FIXTURES_DIR=\"${PROJECT_SOURCE_DIR}/tests/golden/fixtures\"")
    target_link_libraries(${tgt} PRIVATE ${_tool_libraries})
  else()
    message(FATAL_ERROR "unknown fuzz target ${name}")
  endif()
endfunction()
