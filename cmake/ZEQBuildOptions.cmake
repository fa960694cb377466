# Build options, warning flags and sanitizers shared by every target of the project.

option(ZEQ_WERROR "Treat compiler warnings as errors" OFF)
option(ZEQ_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Tests are on by default only when this is the top-level project, so that a
# project embedding this one does not build (or need GoogleTest for) them.
option(ZEQ_TESTS "Build the tests (needs GoogleTest)" ${PROJECT_IS_TOP_LEVEL})
option(ZEQ_TOOL "Build the zeqimm command-line tool (needs CLI11, nlohmann-json, libedit)" ON)
option(ZEQ_BENCH "Build the benchmarks (needs Google Benchmark; make bench turns this on)" OFF)
option(ZEQ_FUZZ "Build the fuzz targets" OFF)

get_property(_zeq_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT _zeq_multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
  set_property(CACHE CMAKE_BUILD_TYPE PROPERTY STRINGS Debug Release RelWithDebInfo MinSizeRel)
endif()

# Sanitizers apply to the compile and link of everything built in this tree.
if(ZEQ_SANITIZE)
  set(_zeq_sanitize_flags
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${_zeq_sanitize_flags})
  add_link_options(${_zeq_sanitize_flags})
endif()

# Warning flags for the project's own targets.
function(zeq_target_warnings)
  foreach(_tgt IN LISTS ARGN)
    target_compile_options(${_tgt} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${ZEQ_WERROR}>:-Werror>)
    # g++ 12 warns falsely on std::string's operator+ once inlined at -O2
    # (GCC bug 105329), which stops Release builds with -Werror.
    target_compile_options(${_tgt} PRIVATE
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
    # Under AddressSanitizer g++ 12 also warns falsely of uninitialized
    # std::function members inside libstdc++'s <regex> (used by the HTTP
    # library), which stops the sanitizer build with -Werror.
    if(ZEQ_SANITIZE)
      target_compile_options(${_tgt} PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-maybe-uninitialized>)
    endif()
  endforeach()
endfunction()

# Applies zeq_target_warnings to every compiled target defined in DIR and its
# subdirectories, so targets added later (tools, bench, fuzz) get them too.
function(zeq_apply_warnings_in dir)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_tgt IN LISTS _targets)
    get_target_property(_type ${_tgt} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      zeq_target_warnings(${_tgt})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    zeq_apply_warnings_in("${_sub}")
  endforeach()
endfunction()

# Shared libraries must resolve all their symbols at link time. Sanitizer
# runtimes are not linked into shared libraries by every compiler, so the
# check is left out of sanitizer builds.
function(zeq_no_undefined_symbols tgt)
  if(NOT ZEQ_SANITIZE)
    target_link_options(${tgt} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# Before 1.0 a minor release may change the interface: the soname and the
# package's compatibility follow the minor version until then.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(ZEQ_SOVERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
  set(ZEQ_VERSION_COMPATIBILITY SameMinorVersion)
else()
  set(ZEQ_SOVERSION "${PROJECT_VERSION_MAJOR}")
  set(ZEQ_VERSION_COMPATIBILITY SameMajorVersion)
endif()

function(zeq_shared_library_version tgt)
  set_target_properties(${tgt} PROPERTIES VERSION "${PROJECT_VERSION}" SOVERSION "${ZEQ_SOVERSION}")
endfunction()
