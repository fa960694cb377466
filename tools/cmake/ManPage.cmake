# Writes the man page zeqimm(1) from the tool's own help (cmake -P), so that
# it cannot drift from the program: help2man takes --help and --version, and
# a section of the page gives each command's --help.
#
# Variables: TOOL, HELP2MAN, INCLUDE (the hand-written sections), OUTPUT.

# Each command's help is wrapped to fit the page's indented sections at
# MANWIDTH=80.
function(run_tool out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env COLUMNS=72 "${TOOL}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text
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
# The listing ends at the first blank line (the examples follow).
string(REGEX REPLACE "\n\n.*" "" listing "${listing}")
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

# help2man reads the tool's --help without its closing examples and
# pointers: the page has its own EXAMPLES and SEE ALSO sections.
set(wrapper_dir "${work}/help2man")
file(MAKE_DIRECTORY "${wrapper_dir}")
file(WRITE "${wrapper_dir}/zeqimm"
     "#!/bin/sh\nCOLUMNS=80 \"${TOOL}\" \"$@\" | sed '/^Examples:$/,$d'\n")
file(CHMOD "${wrapper_dir}/zeqimm" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1
          "--name=what the metadata library gives a search screen, and why"
          "--include=${include_file}" "--output=${OUTPUT}" "${wrapper_dir}/zeqimm"
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${err}")
endif()
