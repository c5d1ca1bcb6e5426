# cmake --install: the library, the headers under include/ormeca/ (with the
# .def tables they include and the generated version.hpp), ormeca-calc, the
# CMake package and ormeca.pc.
include(CMakePackageConfigHelpers)

set(ORMECA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ormeca)

install(TARGETS ormeca EXPORT ormecaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ormeca-calc)
    install(TARGETS ormeca-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ormeca/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ormeca
        FILES_MATCHING PATTERN "*.hpp" PATTERN "*.def")
install(FILES ${PROJECT_BINARY_DIR}/include/ormeca/version.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ormeca)

install(EXPORT ormecaTargets NAMESPACE ormeca:: DESTINATION ${ORMECA_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ormecaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ormecaConfig.cmake
                              INSTALL_DESTINATION ${ORMECA_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ormecaConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ormecaConfig.cmake ${PROJECT_BINARY_DIR}/ormecaConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/ormecaDependencies.cmake
        DESTINATION ${ORMECA_PACKAGE_DIR})

# Relative to where it is installed, so that any --prefix given to
# cmake --install holds.
file(RELATIVE_PATH ORMECA_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORMECA_PC_TO_PREFIX "${ORMECA_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/ormeca.pc.in ${PROJECT_BINARY_DIR}/ormeca.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ormeca.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
