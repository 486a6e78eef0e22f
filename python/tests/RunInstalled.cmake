# cmake --install of the build into a scratch prefix, then the module
# imported from there alone, from another folder, with no LD_LIBRARY_PATH:
# it must carry the library and find nothing in the build tree.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE _result OUTPUT_QUIET)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(_site ${WORK_DIR}/prefix/${INSTALL_DIR})
set(_check [=[
import pathlib, sys, twofish
where = pathlib.Path(twofish.__file__).resolve().parent
assert where == pathlib.Path(sys.argv[1]).resolve() / "twofish", where
assert {p.name for p in where.iterdir()} >= {"py.typed", "__init__.pyi", "_types.py"}
tf = twofish.Twofish()
tf.initialise_string("key")
assert tf.decrypt_string(tf.encrypt_string("installed")) == b"installed"
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH PYTHONPATH=${_site}
                        ${PYTHON} -s -c "${_check}" ${_site}
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "the installed module did not import and run")
endif()
