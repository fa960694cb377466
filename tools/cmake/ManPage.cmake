# Writes the man page zeqimm(1) from the tool's own help (cmake -P), so that
# it cannot drift from the program: help2man takes --help and --version, and
# a section of the page gives each command's --help.
#
# Variables: TOOL, HELP2MAN, INCLUDE (the hand-written sections), OUTPUT.

function(run_tool out)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE text
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} failed (${status}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Roff escapes for text shown as is.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(help --help)
string(REGEX REPLACE ".*\nSubcommands:\n" "" listing "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" names "${listing}")

file(READ "${INCLUDE}" sections)
string(APPEND sections "\n[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  run_tool(command_help ${name} --help)
  roff_literal(command_help "${command_help}")
  string(APPEND sections ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()
get_filename_component(work "${OUTPUT}" DIRECTORY)
set(include_file "${work}/zeqimm.h2m")
file(WRITE "${include_file}" "${sections}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1
          "--name=what the metadata library gives a search screen, and why"
          "--include=${include_file}" "--output=${OUTPUT}" "${TOOL}"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${err}")
endif()
