include(CMakePackageConfigHelpers)

# The public headers and nothing else: include/twofish/ is the face, the
# rest of the tree is the library's own.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/twofish
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

install(TARGETS twofish EXPORT twofishTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT twofishTargets NAMESPACE twofish::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/twofish)

configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/twofishConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/twofishConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/twofish)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/twofishConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/twofishConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/twofishConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/twofish)

# The .pc file finds its prefix from where it lies, so that an install made
# with cmake --install --prefix elsewhere still points at itself.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(TWOFISH_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(TWOFISH_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/twofish.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/twofish.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/twofish.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
