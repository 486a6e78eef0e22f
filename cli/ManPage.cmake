# Writes the manual page twofish.1 from the command's own --help texts, so
# the two never say different things:
#   cmake -DTWOFISH=PATH -DVERSION=X.Y.Z -DOUT=twofish.1 -P ManPage.cmake
cmake_minimum_required(VERSION 3.25)

function(help_of out)
  execute_process(COMMAND ${TWOFISH} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TWOFISH} ${ARGN} --help failed (${rc})")
  endif()
  set(${out}_raw "${text}" PARENT_SCOPE)
  # Text as it is, in a block that roff does not fill: a backslash is
  # written \e, and a line that starts with a dot or an apostrophe gets \&.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

help_of(top)
# Every subcommand the top-level help lists, in its order.
string(REGEX MATCH "\nSubcommands:\n(  [a-z]+ [^\n]*\n)+" listed "${top_raw}")
string(REGEX MATCHALL "\n  [a-z]+ " subcommands "${listed}")
string(REGEX REPLACE "\n  ([a-z]+) " "\\1" subcommands "${subcommands}")
if(NOT subcommands)
  message(FATAL_ERROR "the top-level help lists no subcommands")
endif()
set(page ".TH TWOFISH 1 \"\" \"twofish ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntwofish \\- encrypt and decrypt with the Twofish block cipher\n")
string(APPEND page ".SH DESCRIPTION\n${top}")
string(APPEND page ".SH SUBCOMMANDS\n")
foreach(sub ${subcommands})
  help_of(text ${sub})
  string(APPEND page ".SS twofish ${sub}\n${text}")
endforeach()
file(WRITE ${OUT} "${page}")
