# Install test (cmake -P): installs the build into a temporary prefix, builds
# examples/consumer against it twice, with find_package(zeqimm) and with
# pkg-config, neither setting a C++ standard, and runs both on the installed
# sample; then checks the installed documentation, man page and completion,
# and that the installed tool finds the installed sample by itself.
#
# Then builds and runs the type picker example and its tests (TYPE_PICKER_DIR)
# the same way, and checks that the guides in DOCS_DIR show its sources; then
# the same picker on the modern layer (MODERN_PICKER_DIR), through
# find_package and, its program, through pkg-config (zeqimm-modern).
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_DIR, TYPE_PICKER_DIR, MODERN_PICKER_DIR, DOCS_DIR, README,
# CXX_COMPILER, CONSUMER_FLAGS,
# VERSION, SOVERSION, PKG_CONFIG (empty: that half is skipped).

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(STEP_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")

run_step("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(installed
        bin/zeqimm
        share/zeqimm/sample/model.json
        include/zeqimm/ZEQImmMetadataEnv.h
        include/zeqimm/ZEQStandIn.h
        include/zeqimm/modern/Tree.h
        share/doc/zeqimm/README.md
        share/doc/zeqimm/CHANGELOG.md
        share/doc/zeqimm/tool.md
        share/doc/zeqimm/script-language.md
        share/man/man1/zeqimm.1
        share/bash-completion/completions/zeqimm
        share/zsh/site-functions/_zeqimm)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
foreach(pattern
        "lib*/cmake/zeqimm/zeqimmConfig.cmake"
        "lib*/pkgconfig/zeqimm.pc"
        "lib*/pkgconfig/zeqimm-modern.pc"
        "lib*/libzeqimm_modern.so.${SOVERSION}"
        "lib*/libzeqimm.so.${SOVERSION}"
        "lib*/libzeqplatform.so.${SOVERSION}"
        "lib*/libzeqimm.so.${VERSION}")
  file(GLOB found "${prefix}/${pattern}")
  if(NOT found)
    message(FATAL_ERROR "not installed: ${pattern}")
  endif()
endforeach()

# The API reference, when the build made it (doxygen installed).
if(EXISTS "${BUILD_DIR}/docs/api/html/index.html"
   AND NOT EXISTS "${prefix}/share/doc/zeqimm/api/index.html")
  message(FATAL_ERROR "not installed: share/doc/zeqimm/api/index.html")
endif()
foreach(installed share/doc/zeqimm/testing.md share/doc/zeqimm/screens.md
        include/zeqimm/ZEQModelGenerator.h include/zeqimm/ZEQModelWriter.h)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The man page comes from the tool's help: it carries the version and
# every command, and its exit statuses name diff's 1.
file(READ "${prefix}/share/man/man1/zeqimm.1" man_page)
foreach(expected "zeqimm ${VERSION}" ".SS browse" ".SS explain" ".SS run" "EXIT STATUS"
                 ".B diff\nThe two states differ" "EXAMPLES")
  string(FIND "${man_page}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the man page lacks \"${expected}\"")
  endif()
endforeach()

run_step("configuring the consumer" "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/consumer"
         "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
         "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run_step("building the consumer" "${CMAKE_COMMAND}" --build "${WORK_DIR}/consumer")
run_step("running the consumer" "${WORK_DIR}/consumer/consumer"
         "${prefix}/share/zeqimm/sample/model.json")
if(NOT STEP_OUTPUT MATCHES "BWP_Engineering\n  BWPMechPart\n")
  message(FATAL_ERROR "unexpected consumer output:\n${STEP_OUTPUT}")
endif()

# The same consumer through pkg-config: the README's recipe, run as it is
# written (PREFIX the prefix, my_screen.cpp the consumer), in a shell whose
# `c++` is the build's compiler with the build's consumer flags.
if(PKG_CONFIG)
  file(READ "${README}" readme)
  string(FIND "${readme}" "From pkg-config" at)
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```sh\n" at)
  math(EXPR at "${at} + 6")
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```" at)
  string(SUBSTRING "${readme}" 0 ${at} recipe)
  if(NOT recipe MATCHES "pkg-config")
    message(FATAL_ERROR "README.md has no pkg-config recipe after \"From pkg-config\"")
  endif()
  string(REPLACE "PREFIX" "${prefix}" recipe "${recipe}")
  set(readme_dir "${WORK_DIR}/readme")
  file(MAKE_DIRECTORY "${readme_dir}/bin")
  file(WRITE "${readme_dir}/recipe.sh" "set -e\n${recipe}")
  configure_file("${CONSUMER_DIR}/main.cpp" "${readme_dir}/my_screen.cpp" COPYONLY)
  file(WRITE "${readme_dir}/bin/c++" "#!/bin/sh\nexec \"${CXX_COMPILER}\" ${CONSUMER_FLAGS} \"$@\"\n")
  file(CHMOD "${readme_dir}/bin/c++" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  get_filename_component(pkg_config_dir "${PKG_CONFIG}" DIRECTORY)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH
            "PATH=${readme_dir}/bin:${pkg_config_dir}:$ENV{PATH}" sh "${readme_dir}/recipe.sh"
    WORKING_DIRECTORY "${readme_dir}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's pkg-config recipe failed (${status}):\n${recipe}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "BWP_Engineering\n  BWPMechPart\n")
    message(FATAL_ERROR "unexpected output of the README's pkg-config recipe:\n${out}")
  endif()
  file(GLOB pc_dir "${prefix}/lib*/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
  run_step("pkg-config --modversion" "${PKG_CONFIG}" --modversion zeqimm)
  if(NOT STEP_OUTPUT STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "zeqimm.pc gives version ${STEP_OUTPUT}, not ${VERSION}")
  endif()
  run_step("pkg-config" "${PKG_CONFIG}" --cflags --libs zeqimm)
  string(STRIP "${STEP_OUTPUT}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  separate_arguments(extra_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
  file(GLOB lib_dir "${prefix}/lib*/libzeqimm.so")
  get_filename_component(lib_dir "${lib_dir}" DIRECTORY)
  set(consumer_output "${out}")

  # The README's short consumer, as the README shows it: built the same way,
  # it prints what the full consumer prints.
  file(READ "${DOCS_DIR}/../README.md" readme)
  string(FIND "${readme}" "A short consumer" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the README shows no short consumer")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 readme_tail)
  string(FIND "${readme_tail}" "```cpp\n" at)
  string(SUBSTRING "${readme_tail}" ${at} -1 readme_tail)
  string(SUBSTRING "${readme_tail}" 7 -1 readme_tail)
  string(FIND "${readme_tail}" "```" snippet_end)
  string(SUBSTRING "${readme_tail}" 0 ${snippet_end} snippet)
  file(WRITE "${WORK_DIR}/readme-consumer.cpp" "${snippet}")
  run_step("building the README's consumer" "${CXX_COMPILER}" ${extra_flags}
           "${WORK_DIR}/readme-consumer.cpp" -o "${WORK_DIR}/readme-consumer" ${pc_flags}
           "-Wl,-rpath,${lib_dir}")
  run_step("running the README's consumer" "${WORK_DIR}/readme-consumer"
           "${prefix}/share/zeqimm/sample/model.json")
  if(NOT STEP_OUTPUT STREQUAL consumer_output)
    message(FATAL_ERROR "the README's consumer prints\n${STEP_OUTPUT}\nnot\n${consumer_output}")
  endif()
else()
  message(STATUS "pkg-config not found: the pkg-config consumer is not built")
endif()

# The type picker of docs/screens.md and its GoogleTest tests of
# docs/testing.md, from the installed package only; the guides show these
# very files, so that they cannot drift from what is built here.
foreach(pair "screens.md;TypePicker.cpp" "screens.md;type_picker.cpp"
             "testing.md;TypePickerTest.cpp")
  list(GET pair 0 guide)
  list(GET pair 1 source)
  file(READ "${DOCS_DIR}/${guide}" guide_text)
  file(READ "${TYPE_PICKER_DIR}/${source}" source_text)
  string(FIND "${guide_text}" "${source_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/${guide} does not show examples/type-picker/${source} as it is")
  endif()
endforeach()
run_step("configuring the type picker" "${CMAKE_COMMAND}" -S "${TYPE_PICKER_DIR}"
         -B "${WORK_DIR}/type-picker" "-DCMAKE_PREFIX_PATH=${prefix}"
         "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
         "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run_step("building the type picker" "${CMAKE_COMMAND}" --build "${WORK_DIR}/type-picker")
run_step("running the type picker's tests" "${WORK_DIR}/type-picker/type_picker_test")
run_step("running the type picker" "${WORK_DIR}/type-picker/type_picker"
         "${prefix}/share/zeqimm/sample/model.json" "Engineering")
if(NOT STEP_OUTPUT MATCHES "^BWPMechPart\tMechanical Part\n")
  message(FATAL_ERROR "unexpected type picker output:\n${STEP_OUTPUT}")
endif()
set(raw_picker_output "${STEP_OUTPUT}")

# The same picker on the modern layer: the same tests, the same output.
if(MODERN_PICKER_DIR)
  file(READ "${DOCS_DIR}/screens.md" guide_text)
  file(READ "${MODERN_PICKER_DIR}/TypePicker.cpp" source_text)
  string(FIND "${guide_text}" "${source_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/screens.md does not show examples/type-picker-modern/TypePicker.cpp")
  endif()
  run_step("configuring the modern type picker" "${CMAKE_COMMAND}" -S "${MODERN_PICKER_DIR}"
           -B "${WORK_DIR}/type-picker-modern" "-DCMAKE_PREFIX_PATH=${prefix}"
           "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
           "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
  run_step("building the modern type picker" "${CMAKE_COMMAND}" --build
           "${WORK_DIR}/type-picker-modern")
  run_step("running the modern type picker's tests"
           "${WORK_DIR}/type-picker-modern/type_picker_test")
  run_step("running the modern type picker" "${WORK_DIR}/type-picker-modern/type_picker"
           "${prefix}/share/zeqimm/sample/model.json" "Engineering")
  if(NOT STEP_OUTPUT STREQUAL raw_picker_output)
    message(FATAL_ERROR "the modern type picker printed:\n${STEP_OUTPUT}\nnot:\n${raw_picker_output}")
  endif()
  if(PKG_CONFIG)
    run_step("pkg-config zeqimm-modern" "${PKG_CONFIG}" --cflags --libs zeqimm-modern)
    string(STRIP "${STEP_OUTPUT}" modern_flags)
    separate_arguments(modern_flags UNIX_COMMAND "${modern_flags}")
    run_step("building the modern type picker with pkg-config" "${CXX_COMPILER}" ${extra_flags}
             "-I${TYPE_PICKER_DIR}" "${MODERN_PICKER_DIR}/TypePicker.cpp"
             "${TYPE_PICKER_DIR}/type_picker.cpp" -o "${WORK_DIR}/type-picker-modern-pc"
             ${modern_flags} "-Wl,-rpath,${lib_dir}")
    run_step("running the pkg-config modern type picker" "${WORK_DIR}/type-picker-modern-pc"
             "${prefix}/share/zeqimm/sample/model.json" "Engineering")
    if(NOT STEP_OUTPUT STREQUAL raw_picker_output)
      message(FATAL_ERROR "the pkg-config modern type picker printed:\n${STEP_OUTPUT}")
    endif()
  endif()
endif()

# The installed tool, run without --model, must use the installed sample:
# mark its copy and look for the mark.
set(installed_model "${prefix}/share/zeqimm/sample/model.json")
file(READ "${installed_model}" model_text)
string(REPLACE "\"nls\": \"Engineering\"" "\"nls\": \"Engineering (installed copy)\""
       model_text "${model_text}")
file(WRITE "${installed_model}" "${model_text}")
run_step("running the installed tool" "${prefix}/bin/zeqimm" browse --environment BWP_Engineering)
if(NOT STEP_OUTPUT MATCHES "Engineering \\(installed copy\\)")
  message(FATAL_ERROR "the installed tool did not use the installed sample:\n${STEP_OUTPUT}")
endif()
message(STATUS "install test passed")
