# One step of the package test, run by CTest as cmake -P with STEP set:
#   install       install the build tree into WORK_DIR/prefix
#   headers       every installed header compiles alone with -std=c++20
#                 -I PREFIX/include, and none brings in an intrinsics header
#   find_package  configure, build and run the CMake consumer against it
#   pkg_config    compile the same program with pkg-config's flags and run it
#   add_subdirectory, FetchContent
#                 the same consumer, building the library from SOURCE_DIR
#   command       run the installed twofish, with no LD_LIBRARY_PATH, and
#                 find its manual page
#   readme        the README's C++ snippets, in order in one main with a key
#                 and an IV, built against the install and run
#   demo_preset   the build preset of the README's first command builds the
#                 command and what it links, and no test, benchmark or fuzzer
cmake_minimum_required(VERSION 3.25)

set(PREFIX ${WORK_DIR}/prefix)
set(WARNINGS -Wall -Wextra -Wpedantic -Werror)
separate_arguments(EXTRA_FLAGS UNIX_COMMAND "${CXX_FLAGS}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${WORK_DIR})
  set(cfg)
  if(CONFIG)
    set(cfg --config ${CONFIG})
  endif()
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${cfg})
  # Only the published face: the one include, no build-tree paths.
  if(NOT EXISTS ${PREFIX}/include/twofish/Twofish.h)
    message(FATAL_ERROR "include/twofish/Twofish.h was not installed")
  endif()

elseif(STEP STREQUAL "headers")
  file(GLOB_RECURSE headers RELATIVE ${PREFIX}/include ${PREFIX}/include/*)
  if(NOT headers)
    message(FATAL_ERROR "no headers installed under ${PREFIX}/include")
  endif()
  foreach(header ${headers})
    set(source ${WORK_DIR}/headers/${header}.cpp)
    file(WRITE ${source} "#include <${header}>\n")
    # -MM lists the headers it reads, the compiler's own left out; -M all.
    execute_process(COMMAND ${CXX} -std=c++20 -I ${PREFIX}/include ${WARNINGS} -M ${source}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE deps ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${header} does not compile on its own:\n${err}")
    endif()
    run(${CXX} -std=c++20 -I ${PREFIX}/include ${WARNINGS} -fsyntax-only ${source})
    if(deps MATCHES "[a-z0-9_]*intrin[a-z0-9_]*\\.h|arm_neon\\.h|arm_sve\\.h")
      message(FATAL_ERROR "${header} brings in the intrinsics header ${CMAKE_MATCH_0}")
    endif()
  endforeach()
  list(LENGTH headers count)
  message(STATUS "${count} installed headers compile alone, with no intrinsics")

elseif(STEP MATCHES "^(find_package|add_subdirectory|FetchContent)$")
  # The source-tree ways do not wait for the install, which clears WORK_DIR.
  set(build ${WORK_DIR}/${STEP})
  if(NOT STEP STREQUAL "find_package")
    set(build ${WORK_DIR}-${STEP})
  endif()
  file(REMOVE_RECURSE ${build})
  list(JOIN WARNINGS " " warnings)
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G "${GENERATOR}"
      -DTWOFISH_VIA=${STEP}
      -DTWOFISH_SOURCE_DIR=${SOURCE_DIR}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_PREFIX_PATH=${PREFIX}
      -DCMAKE_FIND_PACKAGE_NO_SYSTEM_PACKAGE_REGISTRY=ON
      -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} ${warnings}")
  run(${CMAKE_COMMAND} --build ${build} --parallel 4)
  run(${build}/consumer)

elseif(STEP STREQUAL "pkg_config")
  file(GLOB_RECURSE pc ${PREFIX}/twofish.pc)
  if(NOT pc)
    message(FATAL_ERROR "twofish.pc was not installed under ${PREFIX}")
  endif()
  get_filename_component(pcdir ${pc} DIRECTORY)
  # Only our prefix, so that a twofish.pc elsewhere on the machine cannot answer.
  set(ENV{PKG_CONFIG_LIBDIR} ${pcdir})
  set(ENV{PKG_CONFIG_PATH} "")
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs twofish
                  OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know twofish")
  endif()
  execute_process(COMMAND ${PKG_CONFIG} --variable=libdir twofish
                  OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${PKG_CONFIG} --variable=includedir twofish
                  OUTPUT_VARIABLE includedir OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The package was installed with --prefix: its paths must follow it.
  file(REAL_PATH "${includedir}" includedir)
  file(REAL_PATH "${PREFIX}/include" wanted)
  if(NOT includedir STREQUAL wanted)
    message(FATAL_ERROR "twofish.pc points outside the install prefix: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(exe ${WORK_DIR}/pkg_config_consumer)
  run(${CXX} ${EXTRA_FLAGS} ${WARNINGS} ${CONSUMER_DIR}/main.cpp ${flags} -Wl,-rpath,${libdir} -o ${exe})
  run(${exe})

elseif(STEP STREQUAL "command")
  set(tool ${PREFIX}/bin/twofish)
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "bin/twofish was not installed")
  endif()
  # Only what the binary itself says can lead it to the installed library.
  set(bare ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH)
  run(${bare} ${tool} --version)
  run(${bare} ${tool} selftest)
  file(GLOB_RECURSE page ${PREFIX}/twofish.1)
  if(NOT page MATCHES "/man1/twofish\\.1$")
    message(FATAL_ERROR "the manual page twofish.1 was not installed under man1: '${page}'")
  endif()
  file(WRITE ${WORK_DIR}/key "package test key\n")
  file(WRITE ${WORK_DIR}/plain "a message through the installed command")
  run(${bare} ${tool} encrypt --key-file ${WORK_DIR}/key --force ${WORK_DIR}/plain ${WORK_DIR}/sealed)
  run(${bare} ${tool} decrypt --key-file ${WORK_DIR}/key --force ${WORK_DIR}/sealed ${WORK_DIR}/opened)
  file(READ ${WORK_DIR}/plain before)
  file(READ ${WORK_DIR}/opened after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "the installed command did not give the message back")
  endif()

elseif(STEP STREQUAL "readme")
  file(READ ${SOURCE_DIR}/README.md readme)
  # A semicolon would cut CMake's list of blocks; it comes back at the end.
  string(REPLACE ";" "@SEMICOLON@" readme "${readme}")
  string(REGEX MATCHALL "```cpp\n[^`]*```" blocks "${readme}")
  list(LENGTH blocks count)
  if(count LESS 3)
    message(FATAL_ERROR "the README's C++ snippets were not found (${count})")
  endif()
  set(includes "#include <string>\n")
  set(body "")
  foreach(block ${blocks})
    string(REGEX REPLACE "^```cpp\n|```$" "" block "${block}")
    string(REGEX MATCHALL "#include [^\n]*\n" found "${block}")
    string(REGEX REPLACE "#include [^\n]*\n" "" block "${block}")
    string(APPEND includes ${found})
    string(APPEND body "${block}")
  endforeach()
  set(dir ${WORK_DIR}/readme)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  string(REPLACE "@SEMICOLON@" ";" body "${body}")
  file(WRITE ${dir}/main.cpp "${includes}\nint main() {\n"
       "const std::string key = \"a key of thirty-two bytes, here!\";\n"
       "const std::string iv = \"sixteen byte IV!\";\n${body}return 0;\n}\n")
  file(WRITE ${dir}/report.pdf "the report that the snippets encrypt")
  run(${CXX} -std=c++20 ${EXTRA_FLAGS} -Wall -Wextra -Wno-unused-variable -Wno-unused-but-set-variable -Werror -I ${PREFIX}/include
      ${dir}/main.cpp -L ${PREFIX}/lib -ltwofish -Wl,-rpath,${PREFIX}/lib -o ${dir}/snippets)
  execute_process(COMMAND ${dir}/snippets WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${dir}/report.pdf.tf)
    message(FATAL_ERROR "the README's snippets did not run (${rc}): ${err}")
  endif()
  message(STATUS "${count} README snippets built and ran")

elseif(STEP STREQUAL "demo_preset")
  file(READ ${SOURCE_DIR}/CMakePresets.json presets)
  string(JSON count LENGTH "${presets}" buildPresets)
  math(EXPR last "${count} - 1")
  set(targets)
  foreach(i RANGE ${last})
    string(JSON name GET "${presets}" buildPresets ${i} name)
    if(name STREQUAL "demo")
      string(JSON targets GET "${presets}" buildPresets ${i} targets)
    endif()
  endforeach()
  if(NOT targets)
    message(FATAL_ERROR "no build preset 'demo' with its targets")
  endif()
  file(READ ${SOURCE_DIR}/README.md readme)
  if(NOT readme MATCHES "cmake --preset default && cmake --build --preset demo && bash scripts/demo.sh")
    message(FATAL_ERROR "the README's first command does not build the demo preset")
  endif()
  # What a build from scratch of those targets would run, whatever is built now.
  string(JSON first GET "${targets}" 0)
  execute_process(COMMAND ${MAKE_PROGRAM} -C ${BUILD_DIR} -t commands ${first}
                  OUTPUT_VARIABLE commands RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${MAKE_PROGRAM} -t commands ${first} failed")
  endif()
  if(NOT commands MATCHES "cli/commands/CryptCommand\\.cpp")
    message(FATAL_ERROR "the demo preset does not build the command")
  endif()
  if(commands MATCHES "(${SOURCE_DIR}/(tests|bench|fuzz|examples)/[^ ]*)|gtest|benchmark")
    message(FATAL_ERROR "the demo preset builds more than the demo needs: ${CMAKE_MATCH_0}")
  endif()
  message(STATUS "the demo preset builds ${targets} and nothing of the tests")

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
