# Install test (cmake -P): installs the build into a temporary prefix, builds
# examples/consumer against it with find_package(zeqimm) and runs it on the
# installed sample, then checks that the installed tool finds the installed
# sample by itself.
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_DIR, CXX_COMPILER, CONSUMER_FLAGS.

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
        include/zeqimm/ZEQStandIn.h)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(GLOB package_config "${prefix}/lib*/cmake/zeqimm/zeqimmConfig.cmake")
if(NOT package_config)
  message(FATAL_ERROR "not installed: the CMake package configuration zeqimmConfig.cmake")
endif()

run_step("configuring the consumer" "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/consumer"
         "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
         "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run_step("building the consumer" "${CMAKE_COMMAND}" --build "${WORK_DIR}/consumer")
run_step("running the consumer" "${WORK_DIR}/consumer/consumer"
         "${prefix}/share/zeqimm/sample/model.json")
if(NOT STEP_OUTPUT MATCHES "BWP_Engineering\n  BWPMechPart\n")
  message(FATAL_ERROR "unexpected consumer output:\n${STEP_OUTPUT}")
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
