# cmake --install: the library, the headers under include/ormeca/ (with the
# .def tables they include and the generated version.hpp), ormeca-calc, the
# CMake package and ormeca.pc. Without ORMECA_INSTALL (ormeca a parent's
# subdirectory), only `cmake --install <tree> --component ormeca` installs them.
include(CMakePackageConfigHelpers)

set(ORMECA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ormeca)
set(ORMECA_INSTALL_COMPONENT COMPONENT ormeca)
if(NOT ORMECA_INSTALL)
    list(APPEND ORMECA_INSTALL_COMPONENT EXCLUDE_FROM_ALL)
endif()

install(TARGETS ormeca EXPORT ormecaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} ${ORMECA_INSTALL_COMPONENT}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ${ORMECA_INSTALL_COMPONENT}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${ORMECA_INSTALL_COMPONENT})
if(TARGET ormeca-calc)
    install(TARGETS ormeca-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${ORMECA_INSTALL_COMPONENT})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ormeca/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ormeca
        ${ORMECA_INSTALL_COMPONENT} FILES_MATCHING PATTERN "*.hpp" PATTERN "*.def")
install(FILES ${PROJECT_BINARY_DIR}/include/ormeca/version.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ormeca
        ${ORMECA_INSTALL_COMPONENT})

install(EXPORT ormecaTargets NAMESPACE ormeca:: DESTINATION ${ORMECA_PACKAGE_DIR} ${ORMECA_INSTALL_COMPONENT})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ormecaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ormecaConfig.cmake
                              INSTALL_DESTINATION ${ORMECA_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ormecaConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ormecaConfig.cmake ${PROJECT_BINARY_DIR}/ormecaConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/ormecaDependencies.cmake
        DESTINATION ${ORMECA_PACKAGE_DIR} ${ORMECA_INSTALL_COMPONENT})

# Relative to where it is installed, so that any --prefix given to
# cmake --install holds.
file(RELATIVE_PATH ORMECA_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORMECA_PC_TO_PREFIX "${ORMECA_PC_TO_PREFIX}")
# The reserve looks symbols up with dlsym and walks the loaded objects.
set(ORMECA_PC_EXTRA_LIBS "")
foreach(library IN LISTS CMAKE_DL_LIBS)
    string(APPEND ORMECA_PC_EXTRA_LIBS " -l${library}")
endforeach()
# An instrumented library needs its sanitizer's runtime in whatever links it,
# as the CMake target carries the option.
foreach(option IN LISTS ORMECA_SANITIZER_LINK_OPTIONS)
    string(APPEND ORMECA_PC_EXTRA_LIBS " ${option}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/ormeca.pc.in ${PROJECT_BINARY_DIR}/ormeca.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ormeca.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${ORMECA_INSTALL_COMPONENT})
